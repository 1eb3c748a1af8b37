#include "common/Reconstruccion.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

// Puts a file's or a folder's contents on disk: a marker must never reach the disk before
// the table it vouches for.
void sincroniza(const QString& ruta) {
  const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void mueve(const QString& origen, const QString& destino) {
  if (std::rename(QFile::encodeName(origen).constData(), QFile::encodeName(destino).constData()) !=
      0)
    falla(QStringLiteral("No se puede mover «%1» a «%2»").arg(origen, destino));
}

void borra(const QString& ruta) {
  if (QFileInfo::exists(ruta) && !QFile::remove(ruta))
    falla(QStringLiteral("No se puede borrar «%1»").arg(ruta));
}

bool existe(const QString& ruta) { return QFileInfo(ruta).exists(); }

// The open marker of a .DBF taken as an exclusive open takes it: while it is held, no open of
// that file gets through, and an open that was waiting for it finds afterwards that the name
// points at another file and opens that one instead. Held across the renames (a lock belongs to
// the open file, not to its name) until the new files are all in place.
class Cerrojo {
 public:
  explicit Cerrojo(const QString& dbf) {
    if (const int error = file_.open(dbf, tav::dbf::io::File::Mode::ReadWrite))
      falla(QStringLiteral("No se puede abrir «%1» (error %2)").arg(dbf).arg(error));
    if (!file_.lockWithRetry(tav::dbf::io::LockType::Write, tav::dbf::io::kOpenMarker, 1, 2000))
      throw DbfError(ErrorKind::InUse,
                     QStringLiteral("La tabla «%1» está abierta en otro puesto; ciérrela e "
                                    "inténtelo de nuevo.")
                         .arg(QFileInfo(dbf).completeBaseName()),
                     QFileInfo(dbf).completeBaseName());
  }

 private:
  tav::dbf::io::File file_;
};

bool esDbf(const QString& nombre) {
  return nombre.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive);
}

// The files of table Nombre in Carpeta (.DBF, .MDX, .DBT), every spelling of each.
QStringList ficherosDeTabla(const QString& Carpeta, const QString& Nombre) {
  QStringList out;
  for (const QString& f : QDir(Carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    for (const char* ext : {".DBF", ".MDX", ".DBT"})
      if (f.compare(Nombre + QLatin1String(ext), Qt::CaseInsensitive) == 0) out << f;
  }
  return out;
}

// The subfolder of Carpeta named Nombre + sufijo in any case, or an empty string. Anything else
// at such a name is refused, naming it: a link planted there would have the table's files moved
// out of the folder to wherever it points, or in from there.
QString subcarpeta(const QString& Carpeta, const QString& Nombre, const QString& sufijo) {
  for (const QString& d : QDir(Carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                  QDir::Hidden | QDir::System)) {
    if (d.compare(Nombre + sufijo, Qt::CaseInsensitive) != 0) continue;
    const QString ruta = QDir(Carpeta).filePath(d);
    try {
      if (core::plainFolderExists(ruta, Carpeta)) return ruta;
    } catch (const core::NotAPlainFolderError& e) {
      falla(e.message());
    }
  }
  return {};
}

struct Plan {
  QStringList antiguos, nuevos;
};

// The mark lies in the data folder: read and replaced only as the plain file at its name.
void escribeMarca(const QString& ruta, const Plan& plan) {
  QByteArray texto;
  for (const QString& a : plan.antiguos) texto += "A " + a.toUtf8() + '\n';
  for (const QString& n : plan.nuevos) texto += "N " + n.toUtf8() + '\n';
  try {
    core::replacePlainFile(ruta, texto);
  } catch (const core::IoError&) {
    falla(QStringLiteral("No se puede escribir «%1»").arg(ruta));
  }
}

Plan leeMarca(const QString& ruta) {
  std::optional<QByteArray> texto;
  try {
    texto = core::readPlainFile(ruta);
  } catch (const core::IoError& e) {
    falla(e.message());
  }
  if (!texto) falla(QStringLiteral("No se puede leer «%1»").arg(ruta));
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
void termina(const QString& Carpeta, const QString& Nombre, const QString& nuevo, const Plan& plan,
             const PasoReconstruccion& TrasPaso, int paso, const std::function<void()>& Colocada) {
  const QDir dir(Carpeta);
  // The new table is closed to everybody until its index and memos are in place beside it.
  std::vector<std::unique_ptr<Cerrojo>> cerrojos;
  // (A run picking up after a kill may find it moved in already.) An old table nobody holds for
  // the swap is held here, from before it is moved aside.
  if (!Colocada)
    for (const QString& a : plan.antiguos)
      if (esDbf(a) && existe(dir.filePath(a)) &&
          (!plan.nuevos.contains(a) || existe(QDir(nuevo).filePath(a))))
        cerrojos.push_back(std::make_unique<Cerrojo>(dir.filePath(a)));
  for (const QString& n : plan.nuevos) {
    if (!esDbf(n)) continue;
    if (existe(QDir(nuevo).filePath(n)))
      cerrojos.push_back(std::make_unique<Cerrojo>(QDir(nuevo).filePath(n)));
    else if (existe(dir.filePath(n)))
      cerrojos.push_back(std::make_unique<Cerrojo>(dir.filePath(n)));
  }
  QString antiguo = subcarpeta(Carpeta, Nombre, kAntiguo);
  if (antiguo.isEmpty()) {
    antiguo = dir.filePath(Nombre.toUpper() + kAntiguo);
    if (!QDir().mkdir(antiguo))
      falla(QStringLiteral("No se puede crear la carpeta «%1»").arg(antiguo));
  }
  auto siguiente = [&] {
    if (TrasPaso) TrasPaso(++paso);
  };
  // A name of both lists still in the staging folder means the file in place is the old one.
  for (const QString& a : plan.antiguos) {
    const QString enSitio = dir.filePath(a);
    if (existe(enSitio) && (!plan.nuevos.contains(a) || existe(QDir(nuevo).filePath(a)))) {
      mueve(enSitio, QDir(antiguo).filePath(a));
      siguiente();
    }
  }
  sincroniza(Carpeta);
  sincroniza(antiguo);
  for (const QString& n : plan.nuevos) {
    const QString preparado = QDir(nuevo).filePath(n);
    if (existe(preparado)) {
      mueve(preparado, dir.filePath(n));
      siguiente();
    }
  }
  sincroniza(Carpeta);
  cerrojos.clear();
  if (Colocada) Colocada();
  // The new table is in place: only now may the old one go.
  for (const QString& f : QDir(antiguo).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    borra(QDir(antiguo).filePath(f));
    siguiente();
  }
  if (!QDir().rmdir(antiguo))
    falla(QStringLiteral("No se puede borrar la carpeta «%1»").arg(antiguo));
  siguiente();
  borra(QDir(nuevo).filePath(kMarca));
  siguiente();
  if (!QDir(nuevo).removeRecursively())
    falla(QStringLiteral("No se puede borrar la carpeta «%1»").arg(nuevo));
  sincroniza(Carpeta);
}

// Whether a swap marked complete has not moved anything yet: the old .DBF is still in place and
// the new one still staged. The run that copied the rows died, and with it its hold on the old
// table, so another workstation may have written to it since: the copy is stale and is dropped.
bool sinEmpezar(const QString& Carpeta, const QString& nuevo, const Plan& plan) {
  for (const QString& a : plan.antiguos)
    if (esDbf(a) && !existe(QDir(Carpeta).filePath(a))) return false;
  for (const QString& n : plan.nuevos)
    if (esDbf(n) && !existe(QDir(nuevo).filePath(n))) return false;
  return true;
}

void completaUna(const QString& Carpeta, const QString& Nombre) {
  const QString nuevo = subcarpeta(Carpeta, Nombre, kNuevo);
  if (!nuevo.isEmpty() && existe(QDir(nuevo).filePath(kMarca))) {
    const Plan plan = leeMarca(QDir(nuevo).filePath(kMarca));
    if (!sinEmpezar(Carpeta, nuevo, plan)) {
      // Under way: the old .DBF is set aside, where nobody writes to it, and the new one goes in.
      termina(Carpeta, Nombre, nuevo, plan, {}, 1, {});
      return;
    }
  }
  // Not marked complete: the build stopped half-way and the old table was never touched.
  if (!nuevo.isEmpty() && !QDir(nuevo).removeRecursively())
    falla(QStringLiteral("No se puede borrar la carpeta «%1»").arg(nuevo));
  // Old files set aside without a marker do not come from a swap (the marker outlives them):
  // whatever is missing in place goes back; nothing is deleted.
  const QString antiguo = subcarpeta(Carpeta, Nombre, kAntiguo);
  if (antiguo.isEmpty()) return;
  const QStringList enSitio = QDir(Carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& f : QDir(antiguo).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    bool esta = false;
    for (const QString& s : enSitio) esta = esta || s.compare(f, Qt::CaseInsensitive) == 0;
    if (!esta) mueve(QDir(antiguo).filePath(f), QDir(Carpeta).filePath(f));
  }
  QDir().rmdir(antiguo);  // only when it is empty now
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
  completaUna(Carpeta, Nombre);
  if (!subcarpeta(Carpeta, Nombre, kAntiguo).isEmpty())
    falla(QStringLiteral("La carpeta «%1» tiene ficheros apartados de la tabla «%2»: revísela "
                         "antes de continuar")
              .arg(Carpeta, Nombre));

  Plan plan;
  plan.antiguos = ficherosDeTabla(Carpeta, Nombre);
  QString nombreDbf = Nombre + QStringLiteral(".DBF");
  for (const QString& a : plan.antiguos)
    if (a.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) nombreDbf = a;

  const QString nuevo = QDir(Carpeta).filePath(Nombre.toUpper() + kNuevo);
  if (!QDir().mkdir(nuevo)) falla(QStringLiteral("No se puede crear la carpeta «%1»").arg(nuevo));
  try {
    Construye(QDir(nuevo).filePath(nombreDbf));
    plan.nuevos = QDir(nuevo).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : plan.nuevos) sincroniza(QDir(nuevo).filePath(n));
    sincroniza(nuevo);
    escribeMarca(QDir(nuevo).filePath(kMarca), plan);
    sincroniza(nuevo);
  } catch (...) {
    QDir(nuevo).removeRecursively();
    throw;
  }
  if (TrasPaso) TrasPaso(1);
  termina(Carpeta, Nombre, nuevo, plan, TrasPaso, 1, Colocada);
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
  QSet<QString> hechas;
  // A link at such a name is no swap of this program's: it is never followed (a rebuild of its
  // table names it, subcarpeta).
  for (const QString& d : QDir(Carpeta).entryList(QDir::Dirs | QDir::NoDotAndDotDot |
                                                  QDir::Hidden | QDir::NoSymLinks)) {
    QString nombre;
    if (d.endsWith(kNuevo, Qt::CaseInsensitive))
      nombre = d.chopped(kNuevo.size());
    else if (d.endsWith(kAntiguo, Qt::CaseInsensitive))
      nombre = d.chopped(kAntiguo.size());
    if (nombre.isEmpty() || hechas.contains(nombre.toUpper())) continue;
    hechas.insert(nombre.toUpper());
    completaUna(Carpeta, nombre);
  }
}

}  // namespace tav::common
