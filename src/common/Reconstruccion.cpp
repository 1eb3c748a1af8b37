#include "common/Reconstruccion.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/Files.h"
#include "core/PlainFile.h"
#include "core/PlainFolder.h"
#include "dbf/DbfIo.h"
#include "dbf/Errors.h"
#include "dbf/Mdx.h"

namespace tav::common {

using tav::dbf::DbfError;
using tav::dbf::ErrorKind;
using tav::dbf::OpenMode;
using tav::dbf::Record;
using tav::dbf::Table;

namespace {

const QString kNuevo = QStringLiteral(".NUEVO");
const QString kAntiguo = QStringLiteral(".ANTIGUO");
const QString kMarca = QStringLiteral("LISTO");

[[noreturn]] void falla(const QString& texto) { throw DbfError(ErrorKind::Io, texto); }

using core::HeldFolder;

// Every folder of a swap is opened once and used through what was opened (core/PlainFolder.h):
// the folder of the table (the installation's own, taken as it is) and the staging folders in
// it. Whatever is put at a staging folder's name meanwhile (a link to a folder elsewhere) has no
// file moved in from where it points, nor out to it, and nothing there removed.
HeldFolder abre(const QString& Carpeta) {
  std::optional<HeldFolder> carpeta;
  try {
    carpeta = HeldFolder::openIfThere(Carpeta, Carpeta);
  } catch (const core::IoError& e) {
    falla(e.message());
  }
  if (!carpeta) falla(QStringLiteral("No se puede abrir la carpeta «%1»").arg(Carpeta));
  return std::move(*carpeta);
}

bool existe(const HeldFolder& carpeta, const QString& nombre) {
  return carpeta.kind(nombre) != HeldFolder::Kind::Missing;
}

// The names of the files (anything but a folder) of a folder.
QStringList ficheros(const HeldFolder& carpeta) {
  QStringList out;
  for (const HeldFolder::Entry& e : carpeta.entries())
    if (e.kind != HeldFolder::Kind::Folder) out << e.name;
  return out;
}

void mueve(const HeldFolder& de, const QString& nombre, const HeldFolder& a) {
  try {
    de.rename(nombre, a, nombre);
  } catch (const core::IoError& e) {
    falla(e.message());
  }
}

void borra(const HeldFolder& carpeta, const QString& nombre) {
  try {
    carpeta.remove(nombre);
  } catch (const core::IoError& e) {
    falla(e.message());
  }
}

void borraArbol(const HeldFolder& carpeta, const QString& nombre) {
  try {
    carpeta.removeTree(nombre);
  } catch (const core::IoError& e) {
    falla(e.message());
  }
}

// The open marker of a .DBF taken as an exclusive open of the engine takes it (an open-file lock
// for writing on the byte dbf::io::kOpenMarker): while it is held, no open of that file gets
// through, and an open that was waiting for it finds afterwards that the name points at another
// file and opens that one instead. The file is opened through the held folder it is in, and the
// lock, which belongs to the open file and not to its name, is held across the renames until
// the new files are all in place.
class Cerrojo {
 public:
  Cerrojo(const HeldFolder& carpeta, const QString& dbf) {
    int error = 0;
    fd_ = carpeta.openFile(dbf, O_RDWR, 0, error);
    if (fd_ < 0)
      falla(QStringLiteral("No se puede abrir «%1» (error %2)").arg(carpeta.shown(dbf)).arg(error));
    if (!bloquea()) {
      ::close(fd_);
      const QString tabla = QFileInfo(dbf).completeBaseName();
      throw DbfError(ErrorKind::InUse,
                     QStringLiteral("La tabla «%1» está abierta en otro puesto; ciérrela e "
                                    "inténtelo de nuevo.")
                         .arg(tabla),
                     tabla);
    }
  }
  ~Cerrojo() { ::close(fd_); }
  Cerrojo(const Cerrojo&) = delete;
  Cerrojo& operator=(const Cerrojo&) = delete;

 private:
  // Tries for two seconds while another open holds the file.
  bool bloquea() const {
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(tav::dbf::io::kOpenMarker);
    fl.l_len = 1;
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
      if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
      if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
      if (reloj.elapsed() >= 2000) return false;
      QThread::msleep(5);
    }
  }
  int fd_ = -1;
};

bool esDbf(const QString& nombre) {
  return nombre.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive);
}

// The files of table Nombre in the folder (.DBF, .MDX, .DBT), every spelling of each.
QStringList ficherosDeTabla(const HeldFolder& carpeta, const QString& Nombre) {
  QStringList out;
  for (const QString& f : ficheros(carpeta)) {
    for (const char* ext : {".DBF", ".MDX", ".DBT"})
      if (f.compare(Nombre + QLatin1String(ext), Qt::CaseInsensitive) == 0) out << f;
  }
  return out;
}

// A staging folder of a swap, held, with its name in the folder of the table.
struct Subcarpeta {
  QString nombre;
  HeldFolder carpeta;
};

// The subfolder of the folder named Nombre + sufijo in any case, held. Anything else at such a
// name is refused, naming it: a link planted there would have the table's files moved out of the
// folder to wherever it points, or in from there.
std::optional<Subcarpeta> subcarpeta(const HeldFolder& carpeta, const QString& Nombre,
                                     const QString& sufijo) {
  for (const HeldFolder::Entry& e : carpeta.entries()) {
    if (e.name.compare(Nombre + sufijo, Qt::CaseInsensitive) != 0) continue;
    try {
      if (std::optional<HeldFolder> sub = carpeta.child(e.name))
        return Subcarpeta{e.name, std::move(*sub)};
    } catch (const core::IoError& ex) {
      falla(ex.message());
    }
  }
  return std::nullopt;
}

struct Plan {
  QStringList antiguos, nuevos;
};

// The mark lies in the staging folder: read and replaced only as the plain file at its name.
void escribeMarca(const HeldFolder& nuevo, const Plan& plan) {
  QByteArray texto;
  for (const QString& a : plan.antiguos) texto += "A " + a.toUtf8() + '\n';
  for (const QString& n : plan.nuevos) texto += "N " + n.toUtf8() + '\n';
  try {
    nuevo.write(kMarca, texto);
  } catch (const core::IoError&) {
    falla(QStringLiteral("No se puede escribir «%1»").arg(nuevo.shown(kMarca)));
  }
}

Plan leeMarca(const HeldFolder& nuevo) {
  std::optional<QByteArray> texto;
  try {
    texto = nuevo.read(kMarca);
  } catch (const core::IoError& e) {
    falla(e.message());
  }
  if (!texto) falla(QStringLiteral("No se puede leer «%1»").arg(nuevo.shown(kMarca)));
  Plan plan;
  for (const QByteArray& linea : texto->split('\n')) {
    if (linea.startsWith("A "))
      plan.antiguos << QString::fromUtf8(linea.mid(2));
    else if (linea.startsWith("N "))
      plan.nuevos << QString::fromUtf8(linea.mid(2));
  }
  return plan;
}

// Carries out (or carries on) a swap marked complete. Each step looks at what is on disk, so
// running it again after a kill at any point picks up where the last run stopped.
// `Colocada` runs once every new file is in place, before the old ones are deleted: the caller
// that holds the old table open (and so its open marker) lets it go there, not before, so that
// nobody can write to the old table between the copy and the swap.
void termina(const HeldFolder& carpeta, const QString& Nombre, const Subcarpeta& nuevo,
             const Plan& plan, const PasoReconstruccion& TrasPaso, int paso,
             const std::function<void()>& Colocada) {
  // The new table is closed to everybody until its index and memos are in place beside it.
  std::vector<std::unique_ptr<Cerrojo>> cerrojos;
  // (A run picking up after a kill may find it moved in already.) An old table nobody holds for
  // the swap is held here, from before it is moved aside.
  if (!Colocada)
    for (const QString& a : plan.antiguos)
      if (esDbf(a) && existe(carpeta, a) &&
          (!plan.nuevos.contains(a) || existe(nuevo.carpeta, a)))
        cerrojos.push_back(std::make_unique<Cerrojo>(carpeta, a));
  for (const QString& n : plan.nuevos) {
    if (!esDbf(n)) continue;
    if (existe(nuevo.carpeta, n))
      cerrojos.push_back(std::make_unique<Cerrojo>(nuevo.carpeta, n));
    else if (existe(carpeta, n))
      cerrojos.push_back(std::make_unique<Cerrojo>(carpeta, n));
  }
  std::optional<Subcarpeta> antiguo = subcarpeta(carpeta, Nombre, kAntiguo);
  if (!antiguo) {
    const QString nombre = Nombre.toUpper() + kAntiguo;
    try {
      antiguo = Subcarpeta{nombre, carpeta.makeChild(nombre)};
    } catch (const core::IoError& e) {
      falla(e.message());
    }
  }
  auto siguiente = [&] {
    if (TrasPaso) TrasPaso(++paso);
  };
  // A name of both lists still in the staging folder means the file in place is the old one.
  for (const QString& a : plan.antiguos) {
    if (existe(carpeta, a) && (!plan.nuevos.contains(a) || existe(nuevo.carpeta, a))) {
      mueve(carpeta, a, antiguo->carpeta);
      siguiente();
    }
  }
  carpeta.sync();
  antiguo->carpeta.sync();
  for (const QString& n : plan.nuevos) {
    if (existe(nuevo.carpeta, n)) {
      mueve(nuevo.carpeta, n, carpeta);
      siguiente();
    }
  }
  carpeta.sync();
  cerrojos.clear();
  if (Colocada) Colocada();
  // The new table is in place: only now may the old one go.
  for (const QString& f : ficheros(antiguo->carpeta)) {
    borra(antiguo->carpeta, f);
    siguiente();
  }
  if (!carpeta.removeEmptyFolder(antiguo->nombre))
    falla(QStringLiteral("No se puede borrar la carpeta «%1»").arg(antiguo->carpeta.shown()));
  siguiente();
  borra(nuevo.carpeta, kMarca);
  siguiente();
  borraArbol(carpeta, nuevo.nombre);
  carpeta.sync();
}

// Whether a swap marked complete has not moved anything yet: the old .DBF is still in place and
// the new one still staged. The run that copied the rows died, and with it its hold on the old
// table, so another workstation may have written to it since: the copy is stale and is dropped.
bool sinEmpezar(const HeldFolder& carpeta, const HeldFolder& nuevo, const Plan& plan) {
  for (const QString& a : plan.antiguos)
    if (esDbf(a) && !existe(carpeta, a)) return false;
  for (const QString& n : plan.nuevos)
    if (esDbf(n) && !existe(nuevo, n)) return false;
  return true;
}

void completaUna(const HeldFolder& carpeta, const QString& Nombre) {
  const std::optional<Subcarpeta> nuevo = subcarpeta(carpeta, Nombre, kNuevo);
  if (nuevo && existe(nuevo->carpeta, kMarca)) {
    const Plan plan = leeMarca(nuevo->carpeta);
    if (!sinEmpezar(carpeta, nuevo->carpeta, plan)) {
      // Under way: the old .DBF is set aside, where nobody writes to it, and the new one goes in.
      termina(carpeta, Nombre, *nuevo, plan, {}, 1, {});
      return;
    }
  }
  // Not marked complete: the build stopped half-way and the old table was never touched.
  if (nuevo) borraArbol(carpeta, nuevo->nombre);
  // Old files set aside without a marker do not come from a swap (the marker outlives them):
  // whatever is missing in place goes back; nothing is deleted.
  const std::optional<Subcarpeta> antiguo = subcarpeta(carpeta, Nombre, kAntiguo);
  if (!antiguo) return;
  const QStringList enSitio = ficheros(carpeta);
  for (const QString& f : ficheros(antiguo->carpeta)) {
    bool esta = false;
    for (const QString& s : enSitio) esta = esta || s.compare(f, Qt::CaseInsensitive) == 0;
    if (!esta) mueve(antiguo->carpeta, f, carpeta);
  }
  (void)carpeta.removeEmptyFolder(antiguo->nombre);  // only when it is empty now
}

bool vacio(const QVariant& v) {
  return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()) ||
         (v.typeId() == QMetaType::QByteArray && v.toByteArray().isEmpty());
}

bool iguales(const QVariant& a, const QVariant& b) {
  if (vacio(a) || vacio(b)) return vacio(a) && vacio(b);
  return a == b;
}

bool mismoIndice(const tav::dbf::TagDef& a, const tav::dbf::TagDef& b) {
  return a.name.compare(b.name, Qt::CaseInsensitive) == 0 &&
         a.expression.compare(b.expression, Qt::CaseInsensitive) == 0 &&
         a.forExpression.compare(b.forExpression, Qt::CaseInsensitive) == 0 &&
         a.unique == b.unique && a.distinct == b.distinct && a.descending == b.descending;
}

QVector<tav::dbf::TagDef> indicesDe(const Table& t) {
  QVector<tav::dbf::TagDef> out;
  if (const tav::dbf::MdxFile* mdx = t.index())
    for (int i = 0; i < mdx->tagCount(); ++i) out << mdx->tag(i).def;
  return out;
}

}  // namespace

void SustituyeTabla(const QString& Carpeta, const QString& Nombre, const ConstruyeTabla& Construye,
                    const PasoReconstruccion& TrasPaso, const std::function<void()>& Colocada) {
  const HeldFolder carpeta = abre(Carpeta);
  completaUna(carpeta, Nombre);
  if (subcarpeta(carpeta, Nombre, kAntiguo))
    falla(QStringLiteral("La carpeta «%1» tiene ficheros apartados de la tabla «%2»: revísela "
                         "antes de continuar")
              .arg(Carpeta, Nombre));

  Plan plan;
  plan.antiguos = ficherosDeTabla(carpeta, Nombre);
  QString nombreDbf = Nombre + QStringLiteral(".DBF");
  for (const QString& a : plan.antiguos)
    if (a.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) nombreDbf = a;

  const QString nombreNuevo = Nombre.toUpper() + kNuevo;
  if (existe(carpeta, nombreNuevo))
    falla(QStringLiteral("No se puede crear la carpeta «%1»").arg(carpeta.shown(nombreNuevo)));
  std::optional<Subcarpeta> nuevo;
  try {
    nuevo = Subcarpeta{nombreNuevo, carpeta.makeChild(nombreNuevo)};
  } catch (const core::IoError& e) {
    falla(e.message());
  }
  try {
    // The engine makes a table by its path: the new one is built in a temporary folder of this
    // workstation's own, which nobody else can reach, and its files are copied into the staging
    // folder held, each flushed to the disk before the mark that vouches for them.
    const QTemporaryDir propia;
    if (!propia.isValid())
      falla(QStringLiteral("No se puede crear una carpeta temporal en este puesto"));
    const QDir construida(propia.path());
    Construye(construida.filePath(nombreDbf));
    for (const QString& f : construida.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
      try {
        core::CopiaFichero(nuevo->carpeta, f, construida.filePath(f));
      } catch (const core::IoError& e) {
        falla(e.message());
      }
      plan.nuevos << f;
    }
    nuevo->carpeta.sync();
    escribeMarca(nuevo->carpeta, plan);
    nuevo->carpeta.sync();
  } catch (...) {
    try {
      carpeta.removeTree(nombreNuevo);
    } catch (const core::IoError&) {
    }
    throw;
  }
  if (TrasPaso) TrasPaso(1);
  termina(carpeta, Nombre, *nuevo, plan, TrasPaso, 1, Colocada);
}

void ReconstruyeTabla(const QString& Tabla, const QVector<tav::dbf::FieldDef>& Campos,
                      const AjusteFila& Ajuste, const PasoReconstruccion& TrasPaso) {
  // Exclusive: nobody may write to the old table while its rows are copied.
  std::unique_ptr<Table> antigua = Table::open(Tabla, {OpenMode::Exclusive});
  const QString carpeta = QFileInfo(antigua->path()).absolutePath();
  const QString nombre = antigua->name();
  tav::dbf::TableDef def;
  def.fields = Campos;
  def.tags = indicesDe(*antigua);
  def.level = antigua->level();
  def.ldid = antigua->ldid();

  auto filaNueva = [&](const Table& nueva, const Record& vieja) {
    Record r = nueva.blank();
    for (int i = 0; i < nueva.fields().size(); ++i) {
      const int j = antigua->fieldIndex(nueva.fields().at(i).name);
      if (j >= 0) r.setValue(i, vieja.value(j));
    }
    if (Ajuste) Ajuste(vieja, r);
    return r;
  };
  auto noCoincide = [&](const QString& por) {
    throw DbfError(
        ErrorKind::Invalid,
        QStringLiteral(
            "La copia de la tabla «%1» no coincide con el original (%2); la tabla no se ha "
            "modificado.")
            .arg(nombre, por),
        nombre);
  };

  SustituyeTabla(
      carpeta, nombre,
      [&](const QString& ruta) {
        Table::create(ruta, def);
        const std::uint32_t total = antigua->recordCount();
        {
          std::unique_ptr<Table> nueva = Table::open(ruta, {OpenMode::Exclusive});
          for (std::uint32_t n = 1; n <= total; ++n) {
            if (antigua->isDeleted(n)) continue;
            Record r = filaNueva(*nueva, antigua->read(n));
            nueva->append(r);
          }
        }
        // Read back what reached the disk and hold it against the old rows.
        std::unique_ptr<Table> nueva = Table::open(ruta, {OpenMode::ReadOnly});
        std::uint32_t copiadas = 0;
        for (std::uint32_t n = 1; n <= total; ++n) {
          if (antigua->isDeleted(n)) continue;
          ++copiadas;
          if (copiadas > nueva->recordCount()) noCoincide(QStringLiteral("faltan filas"));
          const Record esperada = filaNueva(*nueva, antigua->read(n));
          const Record leida = nueva->read(copiadas);
          if (leida.isDeleted()) noCoincide(QStringLiteral("fila %1 borrada").arg(copiadas));
          for (int i = 0; i < nueva->fields().size(); ++i)
            if (!iguales(esperada.value(i), leida.value(i)))
              noCoincide(QStringLiteral("fila %1, campo %2")
                             .arg(copiadas)
                             .arg(nueva->fields().at(i).name));
        }
        if (copiadas != nueva->recordCount()) noCoincide(QStringLiteral("sobran filas"));
        const QVector<tav::dbf::TagDef> indices = indicesDe(*nueva);
        if (indices.size() != def.tags.size()) noCoincide(QStringLiteral("índices"));
        for (int i = 0; i < indices.size(); ++i)
          if (!mismoIndice(indices[i], def.tags[i]))
            noCoincide(QStringLiteral("índice %1").arg(def.tags[i].name));
        if (const tav::dbf::MdxFile* mdx = nueva->index()) {
          const QString problema = mdx->check(
              nueva->recordCount(), [&](std::uint32_t recno) { return nueva->read(recno).raw(); });
          if (!problema.isEmpty()) noCoincide(problema);
        }
        nueva.reset();
      },
      TrasPaso,
      // Held, exclusively, until the new files are in place: a row another workstation
      // appended to it after the copy would go with its files.
      [&] { antigua.reset(); });
}

void CompletaReconstrucciones(const QString& Carpeta) {
  // A folder that is not there holds no swap.
  std::optional<HeldFolder> abierta;
  try {
    abierta = HeldFolder::openIfThere(Carpeta, Carpeta);
  } catch (const core::IoError&) {
  }
  if (!abierta) return;
  const HeldFolder& carpeta = *abierta;
  QSet<QString> hechas;
  // A link at such a name is no swap of this program's: it is never followed (a rebuild of its
  // table names it, subcarpeta).
  for (const HeldFolder::Entry& e : carpeta.entries()) {
    if (e.kind != HeldFolder::Kind::Folder) continue;
    QString nombre;
    if (e.name.endsWith(kNuevo, Qt::CaseInsensitive))
      nombre = e.name.chopped(kNuevo.size());
    else if (e.name.endsWith(kAntiguo, Qt::CaseInsensitive))
      nombre = e.name.chopped(kAntiguo.size());
    if (nombre.isEmpty() || hechas.contains(nombre.toUpper())) continue;
    hechas.insert(nombre.toUpper());
    completaUna(carpeta, nombre);
  }
}

}  // namespace tav::common
