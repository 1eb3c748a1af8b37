#include "staff/ImportacionHorario.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "common/ContextoPrincipal.h"
#include "common/Reconstruccion.h"
#include "common/TrabajoPendiente.h"
#include "core/Files.h"
#include "core/PlainFile.h"
#include "core/PlainFolder.h"
#include "core/Text.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"
#include "staff/HorarioProfesor.h"
#include "staff/TablasHorario.h"

namespace tav::staff {

namespace {

using dbf::OpenMode;
using dbf::Table;

const QString kTipo = QStringLiteral("ImportacionHorario");
// The folder of the data folder where the new tables wait to be swapped in, and the file that
// says they are complete.
const QString kApartado = QStringLiteral("HORARIO.IMP");
const QString kListo = QStringLiteral("LISTO");
// Swapped in this order; the roll-forward after a kill follows it too.
const QStringList kTablas = {kClasprof, kProfasig, kProfesor};

QString texto(const dbf::Record& r, const QString& campo) {
  return core::trimRight(r.value(campo).toString());
}

// The activity of a subject: TIPO and GRUPODOC from ASIGNOM, else from GR_HORAS, else a direct
// teaching period.
struct Actividad {
  QString TIPO, GRUPODOC;
};
QHash<QString, Actividad> leeActividades(const QString& carpetaDatos, const QString& tabla,
                                         const QString& campoClave) {
  QHash<QString, Actividad> out;
  const QString ruta = RutaTabla(carpetaDatos, tabla);
  if (!Table::exists(ruta)) return out;
  auto t = Table::open(ruta, {OpenMode::ReadOnly});
  t->scan([&](std::uint32_t recno, const char* raw) {
    const dbf::Record r = t->recordFromRaw(recno, raw);
    const QString clave = texto(r, campoClave);
    if (!clave.isEmpty() && !out.contains(clave)) {
      Actividad a{texto(r, QStringLiteral("TIPO")), texto(r, QStringLiteral("GRUPO"))};
      if (a.TIPO.isEmpty()) a.TIPO = QStringLiteral("L");
      if (a.GRUPODOC.isEmpty()) a.GRUPODOC = QStringLiteral("DD");
      out.insert(clave, a);
    }
    return true;
  });
  return out;
}

void avisa(const common::Avance& avance, const QString& texto, int paso, int total) {
  if (avance) avance(texto, paso, total);
}

const QStringList kExtensiones = {QStringLiteral(".DBF"), QStringLiteral(".MDX"),
                                  QStringLiteral(".DBT")};

// Copies the files of table `nombre` from the folder aside to the .DBF path `ruta` (its index
// beside), where the swap builds the new table.
void copiaTabla(const core::HeldFolder& de, const QString& nombre, const QString& ruta) {
  const QString base = ruta.left(ruta.size() - 4);
  const bool minusculas = ruta.endsWith(QLatin1String(".dbf"));
  for (const QString& ext : kExtensiones) {
    const QString origen = de.nameNoCase(nombre + ext);
    if (origen.isEmpty()) continue;
    const QString destino = base + (minusculas ? ext.toLower() : ext);
    try {
      const std::optional<QByteArray> bytes = de.read(origen);
      if (!bytes) throw core::IoError(QString());
      core::replacePlainFile(destino, *bytes);
    } catch (const core::IoError&) {
      throw dbf::DbfError(dbf::ErrorKind::Io, QStringLiteral("No se puede copiar «%1» en «%2»")
                                                  .arg(de.shown(origen), destino));
    }
  }
}

void borraApartada(const core::HeldFolder& apartado, const QString& nombre) {
  for (const QString& ext : kExtensiones)
    if (const QString f = apartado.nameNoCase(nombre + ext); !f.isEmpty()) apartado.remove(f);
}

// What is at the name of the folder aside removed, never followed: the folder once it is done
// with, or left half written.
void quitaApartado(const core::HeldFolder& datos) {
  try {
    datos.removeTree(kApartado);
  } catch (const core::IoError& e) {
    throw dbf::DbfError(dbf::ErrorKind::Io, e.message());
  }
}

// Swaps in every table still waiting in the folder aside, in order; `colocada` lets the caller
// close its hold on the old table once the new one is in place.
void sustituyeApartadas(const QString& carpetaDatos, const core::HeldFolder& datos,
                        const core::HeldFolder& apartado,
                        const std::function<void(const QString&)>& colocada,
                        const PasoImportacion& trasPaso) {
  int paso = 0;
  for (const QString& nombre : kTablas) {
    ++paso;
    if (apartado.nameNoCase(nombre + QStringLiteral(".DBF")).isEmpty()) continue;
    common::SustituyeTabla(
        carpetaDatos, nombre, [&](const QString& ruta) { copiaTabla(apartado, nombre, ruta); }, {},
        colocada ? std::function<void()>([&] { colocada(nombre); }) : std::function<void()>());
    borraApartada(apartado, nombre);
    if (trasPaso) trasPaso(paso);
  }
  quitaApartado(datos);
}

}  // namespace

int HorasDeClase(double sesiones) {
  // A class shorter than an hour (a half-hour class) still takes its first hour.
  if (sesiones > 0 && sesiones < 1) return 1;
  return int(std::trunc(sesiones));
}

int HoraConRecreos(int horaHorvanta, const Recreos& recreos) {
  int o = horaHorvanta;
  for (int r : recreos)
    if (r > 0 && r <= o) ++o;
  return o;
}

namespace {

// The teachers of the new PROFESOR: those it has (in its order, a repeated code kept), then
// those of the outside program it lacks.
struct Profesores {
  QStringList claves;
  QHash<QString, int> posicion;        // each code's first place in `claves`
  QVector<ProfesorHorvanta> nuevos;  // the outside program's teachers added
};

Profesores ReuneProfesores(const Table& profesores, const DatosHorvanta& datos,
                           const common::Avance& avance) {
  Profesores out;
  profesores.scan([&](std::uint32_t recno, const char* raw) {
    const QString c = texto(profesores.recordFromRaw(recno, raw), QStringLiteral("CLAVE"));
    if (!out.posicion.contains(c)) out.posicion.insert(c, int(out.claves.size()));
    out.claves << c;
    return true;
  });
  for (int i = 0; i < datos.Profesores.size(); ++i) {
    avisa(avance, QStringLiteral("Profesores"), i + 1, int(datos.Profesores.size()));
    const ProfesorHorvanta& p = datos.Profesores.at(i);
    if (p.ABREV.isEmpty() || out.posicion.contains(p.ABREV)) continue;
    out.posicion.insert(p.ABREV, int(out.claves.size()));
    out.claves << p.ABREV;
    out.nuevos << p;
  }
  return out;
}

// The size of every timetable into `res`: the outside program's days and last hour, plus the
// breaks; a warning when the teacher record cannot show every hour.
void MideHorarios(const DatosHorvanta& datos, const Recreos& recreos, ResumenImportacion& res) {
  int dias = 0, ultima = 0;
  for (const ClaseHorvanta& c : datos.Clases) {
    dias = std::max(dias, c.DIA);
    ultima = std::max(ultima, c.HORA + HorasDeClase(c.SESIONES) - 1);
  }
  dias = std::min(dias, 99);
  ultima = std::min(ultima, 99);
  int horas = ultima;
  for (int r : recreos)
    if (r > 0) ++horas;
  horas = std::min(horas, 99);
  res.Dias = dias;
  res.Horas = horas;
  if (horas > kMaxHoras)
    res.Avisos << QStringLiteral(
                      "Los horarios tienen %1 horas al día; la ficha del profesor muestra solo "
                      "las %2 primeras")
                      .arg(horas)
                      .arg(kMaxHoras);
}

// Every teacher's timetable, each cell found by its key.
struct Horarios {
  QVector<CeldaHorario> celdas;
  QHash<QString, int> celdaDe;  // CLAVEDH -> index in `celdas`
};

Horarios HorariosVacios(const QStringList& claves, int dias, int horas) {
  Horarios h;
  h.celdas.reserve(int(claves.size()) * dias * horas);
  for (const QString& c : claves) {
    if (c.isEmpty()) continue;
    for (int d = 1; d <= dias; ++d)
      for (int hora = 1; hora <= horas; ++hora) {
        CeldaHorario celda;
        celda.CLAVE = c;
        celda.CLAVEDH = ClaveDH(c, d, hora);
        if (h.celdaDe.contains(celda.CLAVEDH)) continue;
        h.celdaDe.insert(celda.CLAVEDH, int(h.celdas.size()));
        h.celdas << celda;
      }
  }
  return h;
}

// The activities of the subjects, by ASIGNOM and by GR_HORAS.
struct Actividades {
  QHash<QString, Actividad> porAsignatura, porGrupo;
  Actividad de(const QString& asig) const {
    return porAsignatura.contains(asig)
               ? porAsignatura.value(asig)
               : porGrupo.value(asig, {QStringLiteral("L"), QStringLiteral("DD")});
  }
};

// One hour of class `c` into its cell; a second group taught at the same time joins the first.
// True when the cell was empty.
bool PonClase(CeldaHorario& celda, const ClaseHorvanta& c, const Actividades& actividades) {
  if (!celda.GRUPOS.isEmpty()) {
    celda.GRUPOS += QLatin1Char(',') + c.GRUPO;
    return false;
  }
  celda.ASIGNATURA = c.ASIG;
  celda.TURNO = c.TURNO;
  celda.NIVEL = c.NIVEL;
  celda.CURSO = c.CURSO;
  celda.GRUPOS = c.GRUPO;
  celda.AULA = c.AULA;
  celda.SESIONES = c.SESIONES > 0 && c.SESIONES < 1 ? c.SESIONES : 1;
  const Actividad a = actividades.de(c.ASIG);
  celda.TIPO = a.TIPO;
  celda.GRUPODOC = a.GRUPODOC;
  return true;
}

// The classes, hour by hour, into the timetables; every hour left out counted in `res` with its
// reason.
void ColocaClases(const DatosHorvanta& datos, const Recreos& recreos, const Profesores& profesores,
                  const Actividades& actividades, const common::Avance& avance, Horarios& h,
                  ResumenImportacion& res) {
  for (int i = 0; i < datos.Clases.size(); ++i) {
    avisa(avance, QStringLiteral("Horarios"), i + 1, int(datos.Clases.size()));
    const ClaseHorvanta& c = datos.Clases.at(i);
    const int o = HoraConRecreos(c.HORA, recreos);
    const int n = HorasDeClase(c.SESIONES);
    const QString donde =
        QStringLiteral("%1, día %2, hora %3 de Horvanta").arg(c.PROF).arg(c.DIA).arg(c.HORA);
    for (int l = 0; l < n; ++l) {
      const bool recreo = std::any_of(recreos.begin(), recreos.end(),
                                      [&](int t) { return t > 0 && o < t && t <= o + l; });
      if (recreo) {
        // A class that runs over a break keeps only its hours before it.
        res.HorasOmitidas += n - l;
        res.Avisos
            << QStringLiteral("%1: %2 hora(s) tras un recreo omitida(s)").arg(donde).arg(n - l);
        break;
      }
      const auto k = h.celdaDe.constFind(ClaveDH(c.PROF, c.DIA, o + l));
      if (k == h.celdaDe.constEnd()) {
        ++res.HorasOmitidas;
        res.Avisos << (profesores.posicion.contains(c.PROF)
                           ? QStringLiteral("%1: fuera del horario (día %2, hora %3)")
                                 .arg(donde)
                                 .arg(c.DIA)
                                 .arg(o + l)
                           : QStringLiteral("%1: profesor desconocido").arg(donde));
        continue;
      }
      if (PonClase(h.celdas[*k], c, actividades)) ++res.HorasColocadas;
    }
  }
}

// The load and the totals of every teacher.
struct Cargas {
  QVector<FilaCarga> filas;
  QHash<QString, CargaProfesor> porProfesor;
};

Cargas CalculaCargas(const QStringList& claves, const QVector<CeldaHorario>& celdas) {
  QHash<QString, QVector<CeldaHorario>> celdasDe;
  for (const CeldaHorario& c : celdas) celdasDe[c.CLAVE] << c;
  Cargas out;
  for (const QString& c : claves) {
    if (c.isEmpty() || out.porProfesor.contains(c)) continue;
    CargaProfesor cp = CalculaCarga(c, celdasDe.value(c), OpcionesCalculo::Importacion());
    out.filas += cp.Carga;
    out.porProfesor.insert(c, std::move(cp));
  }
  return out;
}

void PonTotalesDe(dbf::Record& r, const Cargas& cargas, const QString& clave) {
  const auto cp = cargas.porProfesor.constFind(clave);
  if (cp != cargas.porProfesor.constEnd() && !cp->SinHorario) PonTotales(r, cp->Totales);
}

void EscribeCarga(const QString& ruta, const dbf::TableDef& def, const QVector<FilaCarga>& filas) {
  Table::create(ruta, def);
  auto t = Table::open(ruta, {OpenMode::Exclusive});
  for (const FilaCarga& f : filas) {
    dbf::Record r = t->blank();
    PonCarga(r, f);
    t->append(r);
  }
}

// PROFESOR's rows with their new totals, then the teachers added.
void EscribeProfesores(const QString& ruta, const Table& profesores,
                       const QVector<ProfesorHorvanta>& nuevos, const Cargas& cargas) {
  Table::create(ruta, DefinicionDe(profesores));
  auto t = Table::open(ruta, {OpenMode::Exclusive});
  profesores.scan([&](std::uint32_t recno, const char* raw) {
    dbf::Record r = profesores.recordFromRaw(recno, raw);
    PonTotalesDe(r, cargas, texto(r, QStringLiteral("CLAVE")));
    dbf::Record nueva = t->blank();
    for (int f = 0; f < t->fields().size(); ++f) nueva.setValue(f, r.value(f));
    t->append(nueva);
    return true;
  });
  for (const ProfesorHorvanta& p : nuevos) {
    dbf::Record r = t->blank();
    r.setValue(QStringLiteral("CLAVE"), p.ABREV);
    r.setValue(QStringLiteral("NOMBRE"), p.NOMBRE);
    r.setValue(QStringLiteral("FECHANACIM"), QDate(2001, 1, 1));
    PonTotalesDe(r, cargas, p.ABREV);
    t->append(r);
  }
}

// The three new tables written in the folder aside, then the file that says they are complete;
// the folder aside comes back held. It is opened once in the data folder held (`datos`), and
// everything is done through what was opened: a link put at its name meanwhile has nothing
// removed where it points, nor the tables written there. The engine makes a table by its path:
// it makes them in a temporary folder of this workstation's own, which nobody else can reach,
// and their files are copied into the folder aside. A failure (or a test hook that stops the run
// at step 0) leaves no folder aside.
core::HeldFolder EscribeApartadas(const core::HeldFolder& datos,
                                  const QHash<QString, std::shared_ptr<Table>>& antiguas,
                                  const Horarios& h, const Profesores& profesores,
                                  const Cargas& cargas, const common::Avance& avance,
                                  const PasoImportacion& trasPaso) {
  core::HeldFolder apartado = datos.makeChild(kApartado);
  try {
    apartado.removeContents();  // what a run cut short before its swap left
    avisa(avance, QStringLiteral("Guardando"), 0, 0);
    const QTemporaryDir propia;
    if (!propia.isValid())
      throw dbf::DbfError(dbf::ErrorKind::Io,
                          QStringLiteral("No se puede crear una carpeta temporal en este puesto"));
    const QDir dir(propia.path());
    EscribeCeldas(dir.filePath(kClasprof + QStringLiteral(".DBF")),
                  DefinicionDe(*antiguas.value(kClasprof)), h.celdas);
    EscribeCarga(dir.filePath(kProfasig + QStringLiteral(".DBF")),
                 DefinicionDe(*antiguas.value(kProfasig)), cargas.filas);
    EscribeProfesores(dir.filePath(kProfesor + QStringLiteral(".DBF")),
                      *antiguas.value(kProfesor), profesores.nuevos, cargas);
    try {
      for (const QString& nombre : kTablas)
        for (const QString& ext : kExtensiones)
          if (QFileInfo(dir.filePath(nombre + ext)).isFile())
            core::CopiaFichero(apartado, nombre + ext, dir.filePath(nombre + ext));
      apartado.write(kListo, {});
    } catch (const core::IoError& e) {
      throw dbf::DbfError(dbf::ErrorKind::Io, e.message());
    }
    if (trasPaso) trasPaso(0);
  } catch (...) {
    try {
      quitaApartado(datos);
    } catch (const dbf::DbfError&) {
    }
    throw;
  }
  return apartado;
}

}  // namespace

ResumenImportacion ImportaHorario(const common::ContextoPrincipal& p, const DatosHorvanta& datos,
                                  const Recreos& recreos, const common::Avance& avance,
                                  const PasoImportacion& trasPaso) {
  const QString& carpetaDatos = p.PathDatos;
  ResumenImportacion res;
  // The three tables held exclusively from the first read to their swap: nobody else writes to
  // them meanwhile, and a table in use elsewhere stops the import here, before any change.
  QHash<QString, std::shared_ptr<Table>> antiguas;
  for (const QString& nombre : kTablas)
    antiguas.insert(nombre, Table::open(RutaTabla(carpetaDatos, nombre), {OpenMode::Exclusive}));

  const Profesores profesores = ReuneProfesores(*antiguas.value(kProfesor), datos, avance);
  res.ProfesoresAnadidos = int(profesores.nuevos.size());
  MideHorarios(datos, recreos, res);
  Horarios horarios = HorariosVacios(profesores.claves, res.Dias, res.Horas);
  const Actividades actividades{
      leeActividades(carpetaDatos, QStringLiteral("ASIGNOM"), QStringLiteral("COD")),
      leeActividades(carpetaDatos, QStringLiteral("GR_HORAS"), QStringLiteral("GRUPO"))};
  ColocaClases(datos, recreos, profesores, actividades, avance, horarios, res);
  const Cargas cargas = CalculaCargas(profesores.claves, horarios.celdas);

  const core::HeldFolder carpeta = p.Carpeta(carpetaDatos);
  const core::HeldFolder apartado =
      EscribeApartadas(carpeta, antiguas, horarios, profesores, cargas, avance, trasPaso);

  // The swap: recorded first, so that a kill in the middle is finished at the next start.
  common::TrabajoPendiente trabajo(carpetaDatos, kTipo, {kApartado}, &p.Raiz);
  sustituyeApartadas(
      carpetaDatos, carpeta, apartado, [&](const QString& nombre) { antiguas.remove(nombre); },
      trasPaso);
  trabajo.Terminado();
  return res;
}

const QString& TipoImportacionHorario() { return kTipo; }

void TerminaImportacionHorario(const common::ContextoPrincipal& p, const QStringList& argumentos) {
  // The record names the folder of the new tables, and it is always the same one of the year.
  if (argumentos.value(0, kApartado) != kApartado)
    throw common::TrabajoRechazado(
        QStringLiteral("la importación de horarios no escribe en «%1»").arg(argumentos.value(0)));
  // Anything else than a real folder at its name holds no import's tables: nothing is moved in
  // from where a link points, nor removed there. The folder is opened once, and its tables are
  // taken from what was opened.
  const core::HeldFolder carpeta = p.Carpeta(p.PathDatos);
  std::optional<core::HeldFolder> apartado;
  try {
    apartado = carpeta.child(kApartado);
  } catch (const core::NotAPlainFolderError& e) {
    throw common::TrabajoRechazado(e.message());
  }
  if (!apartado) return;
  if (apartado->nameNoCase(kListo).isEmpty()) {
    // Written only in part: nothing was replaced yet.
    quitaApartado(carpeta);
    return;
  }
  sustituyeApartadas(p.PathDatos, carpeta, *apartado, {}, {});
}

QString TextoResumen(const ResumenImportacion& r) {
  QString t = QStringLiteral(
                  "Proceso finalizado\n\nProfesores añadidos: %1\nHoras colocadas: %2\n"
                  "Horas omitidas: %3")
                  .arg(r.ProfesoresAnadidos)
                  .arg(r.HorasColocadas)
                  .arg(r.HorasOmitidas);
  const int muestra = std::min<int>(int(r.Avisos.size()), 10);
  for (int i = 0; i < muestra; ++i) t += QLatin1Char('\n') + r.Avisos.at(i);
  if (r.Avisos.size() > muestra) t += QStringLiteral("\n… y %1 más").arg(r.Avisos.size() - muestra);
  return t;
}

}  // namespace tav::staff
