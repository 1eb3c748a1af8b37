#include "staff/ImportacionHorario.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <memory>

#include "common/Reconstruccion.h"
#include "common/TrabajoPendiente.h"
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

// A file of the folder by name, any case; empty when missing.
QString ficheroEn(const QString& carpeta, const QString& nombre) {
  const QDir dir(carpeta);
  for (const QString& f : dir.entryList(QDir::Files))
    if (f.compare(nombre, Qt::CaseInsensitive) == 0) return dir.filePath(f);
  return {};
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

// Copies the files of table `nombre` from folder `de` to the .DBF path `ruta` (its index beside).
void copiaTabla(const QString& de, const QString& nombre, const QString& ruta) {
  const QString base = ruta.left(ruta.size() - 4);
  const bool minusculas = ruta.endsWith(QLatin1String(".dbf"));
  for (const QString& ext :
       {QStringLiteral(".DBF"), QStringLiteral(".MDX"), QStringLiteral(".DBT")}) {
    const QString origen = ficheroEn(de, nombre + ext);
    if (origen.isEmpty()) continue;
    const QString destino = base + (minusculas ? ext.toLower() : ext);
    if (!QFile::copy(origen, destino))
      throw dbf::DbfError(dbf::ErrorKind::Io,
                          QStringLiteral("No se puede copiar «%1» en «%2»").arg(origen, destino));
  }
}

void borraApartada(const QString& apartado, const QString& nombre) {
  for (const QString& ext :
       {QStringLiteral(".DBF"), QStringLiteral(".MDX"), QStringLiteral(".DBT")}) {
    const QString f = ficheroEn(apartado, nombre + ext);
    if (!f.isEmpty()) QFile::remove(f);
  }
}

// Swaps in every table still waiting in the folder aside, in order; `colocada` lets the caller
// close its hold on the old table once the new one is in place.
void sustituyeApartadas(const QString& carpetaDatos, const QString& apartado,
                        const std::function<void(const QString&)>& colocada,
                        const PasoImportacion& trasPaso) {
  int paso = 0;
  for (const QString& nombre : kTablas) {
    ++paso;
    if (ficheroEn(apartado, nombre + QStringLiteral(".DBF")).isEmpty()) continue;
    common::SustituyeTabla(
        carpetaDatos, nombre, [&](const QString& ruta) { copiaTabla(apartado, nombre, ruta); }, {},
        colocada ? std::function<void()>([&] { colocada(nombre); }) : std::function<void()>());
    borraApartada(apartado, nombre);
    if (trasPaso) trasPaso(paso);
  }
  QDir(apartado).removeRecursively();
}

}  // namespace

FicherosHorvanta FicherosDe(EdicionHorvanta edicion) {
  if (edicion == EdicionHorvanta::Antigua)
    return {QStringLiteral("Prof.Dbf"), QStringLiteral("NomAsg.Dbf"), QStringLiteral("Soluc.Dbf"),
            QStringLiteral("ABREV")};
  return {QStringLiteral("Proft.Dbf"), QStringLiteral("AsigNomt.Dbf"), QStringLiteral("Soluc.Dbf"),
          QStringLiteral("COD")};
}

QStringList TablasQueFaltan(const QString& carpeta, EdicionHorvanta edicion) {
  const FicherosHorvanta f = FicherosDe(edicion);
  QStringList out;
  if (ficheroEn(carpeta, f.Asignaturas).isEmpty()) out << QStringLiteral("Nombres de asignaturas ");
  if (ficheroEn(carpeta, f.Profesores).isEmpty()) out << QStringLiteral("Profesores ");
  if (ficheroEn(carpeta, f.Soluciones).isEmpty()) out << QStringLiteral("Soluciones ");
  return out;
}

DatosHorvanta LeeHorvanta(const QString& carpeta, EdicionHorvanta edicion) {
  const FicherosHorvanta f = FicherosDe(edicion);
  DatosHorvanta d;
  auto abre = [&](const QString& nombre) {
    const QString ruta = ficheroEn(carpeta, nombre);
    return Table::open(ruta.isEmpty() ? QDir(carpeta).filePath(nombre) : ruta,
                       {OpenMode::ReadOnly});
  };
  {
    auto t = abre(f.Profesores);
    t->scan([&](std::uint32_t recno, const char* raw) {
      const dbf::Record r = t->recordFromRaw(recno, raw);
      d.Profesores.push_back(
          {texto(r, QStringLiteral("ABREV")), texto(r, QStringLiteral("NOMBRE"))});
      return true;
    });
  }
  {
    auto t = abre(f.Soluciones);
    t->scan([&](std::uint32_t recno, const char* raw) {
      const dbf::Record r = t->recordFromRaw(recno, raw);
      ClaseHorvanta c;
      c.PROF = texto(r, QStringLiteral("PROF"));
      c.DIA = int(r.value(QStringLiteral("DIA")).toDouble());
      c.HORA = int(r.value(QStringLiteral("HORA")).toDouble());
      c.SESIONES = r.value(QStringLiteral("SESIONES")).toDouble();
      c.ASIG = texto(r, QStringLiteral("ASIG"));
      c.TURNO = texto(r, QStringLiteral("TURNO"));
      c.NIVEL = texto(r, QStringLiteral("NIVEL"));
      c.CURSO = texto(r, QStringLiteral("CURSO"));
      c.GRUPO = texto(r, QStringLiteral("GRUPO"));
      c.AULA = texto(r, QStringLiteral("AULA"));
      d.Clases << c;
      return true;
    });
  }
  if (!ficheroEn(carpeta, f.Asignaturas).isEmpty()) {
    auto t = abre(f.Asignaturas);
    t->scan([&](std::uint32_t recno, const char* raw) {
      d.Asignaturas << texto(t->recordFromRaw(recno, raw), f.CampoAsignatura);
      return true;
    });
  }
  return d;
}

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

ResumenImportacion ImportaHorario(const QString& carpetaDatos, const DatosHorvanta& datos,
                                  const Recreos& recreos, const common::Avance& avance,
                                  const PasoImportacion& trasPaso) {
  ResumenImportacion res;
  // The three tables held exclusively from the first read to their swap: nobody else writes to
  // them meanwhile, and a table in use elsewhere stops the import here, before any change.
  QHash<QString, std::shared_ptr<Table>> antiguas;
  for (const QString& nombre : kTablas)
    antiguas.insert(nombre, Table::open(RutaTabla(carpetaDatos, nombre), {OpenMode::Exclusive}));
  Table& profesores = *antiguas.value(kProfesor);

  // Teachers: those of PROFESOR, then those of the outside program it lacks.
  QStringList claves;
  QHash<QString, int> posicion;
  profesores.scan([&](std::uint32_t recno, const char* raw) {
    const QString c = texto(profesores.recordFromRaw(recno, raw), QStringLiteral("CLAVE"));
    if (!posicion.contains(c)) posicion.insert(c, int(claves.size()));
    claves << c;
    return true;
  });
  QVector<ProfesorHorvanta> nuevos;
  for (int i = 0; i < datos.Profesores.size(); ++i) {
    avisa(avance, QStringLiteral("Profesores"), i + 1, int(datos.Profesores.size()));
    const ProfesorHorvanta& p = datos.Profesores.at(i);
    if (p.ABREV.isEmpty() || posicion.contains(p.ABREV)) continue;
    posicion.insert(p.ABREV, int(claves.size()));
    claves << p.ABREV;
    nuevos << p;
  }
  res.ProfesoresAnadidos = int(nuevos.size());

  // The size of every timetable: the outside program's days and last hour, plus the breaks.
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

  // Every teacher's empty timetable, each cell found by its key.
  QVector<CeldaHorario> celdas;
  celdas.reserve(int(claves.size()) * dias * horas);
  QHash<QString, int> celdaDe;
  for (const QString& c : claves) {
    if (c.isEmpty()) continue;
    for (int d = 1; d <= dias; ++d)
      for (int h = 1; h <= horas; ++h) {
        CeldaHorario celda;
        celda.CLAVE = c;
        celda.CLAVEDH = ClaveDH(c, d, h);
        if (celdaDe.contains(celda.CLAVEDH)) continue;
        celdaDe.insert(celda.CLAVEDH, int(celdas.size()));
        celdas << celda;
      }
  }

  // The classes, hour by hour.
  const QHash<QString, Actividad> porAsignatura =
      leeActividades(carpetaDatos, QStringLiteral("ASIGNOM"), QStringLiteral("COD"));
  const QHash<QString, Actividad> porGrupo =
      leeActividades(carpetaDatos, QStringLiteral("GR_HORAS"), QStringLiteral("GRUPO"));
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
      const auto k = celdaDe.constFind(ClaveDH(c.PROF, c.DIA, o + l));
      if (k == celdaDe.constEnd()) {
        ++res.HorasOmitidas;
        res.Avisos << (posicion.contains(c.PROF)
                           ? QStringLiteral("%1: fuera del horario (día %2, hora %3)")
                                 .arg(donde)
                                 .arg(c.DIA)
                                 .arg(o + l)
                           : QStringLiteral("%1: profesor desconocido").arg(donde));
        continue;
      }
      CeldaHorario& celda = celdas[*k];
      if (!celda.GRUPOS.isEmpty()) {
        // A second group taught at the same time.
        celda.GRUPOS += QLatin1Char(',') + c.GRUPO;
        continue;
      }
      celda.ASIGNATURA = c.ASIG;
      celda.TURNO = c.TURNO;
      celda.NIVEL = c.NIVEL;
      celda.CURSO = c.CURSO;
      celda.GRUPOS = c.GRUPO;
      celda.AULA = c.AULA;
      celda.SESIONES = c.SESIONES > 0 && c.SESIONES < 1 ? c.SESIONES : 1;
      const Actividad a = porAsignatura.contains(c.ASIG)
                              ? porAsignatura.value(c.ASIG)
                              : porGrupo.value(c.ASIG, {QStringLiteral("L"), QStringLiteral("DD")});
      celda.TIPO = a.TIPO;
      celda.GRUPODOC = a.GRUPODOC;
      ++res.HorasColocadas;
    }
  }

  // The load and the totals of every teacher.
  QHash<QString, QVector<CeldaHorario>> porProfesor;
  for (const CeldaHorario& c : celdas) porProfesor[c.CLAVE] << c;
  QVector<FilaCarga> carga;
  QHash<QString, CargaProfesor> cargas;
  for (const QString& c : claves) {
    if (c.isEmpty() || cargas.contains(c)) continue;
    CargaProfesor cp = CalculaCarga(c, porProfesor.value(c), OpcionesCalculo::Importacion());
    carga += cp.Carga;
    cargas.insert(c, std::move(cp));
  }

  // The new tables, written aside.
  const QString apartado = QDir(carpetaDatos).filePath(kApartado);
  QDir(apartado).removeRecursively();
  if (!QDir().mkpath(apartado))
    throw dbf::DbfError(dbf::ErrorKind::Io,
                        QStringLiteral("No se puede crear la carpeta «%1»").arg(apartado));
  try {
    avisa(avance, QStringLiteral("Guardando"), 0, 0);
    EscribeCeldas(QDir(apartado).filePath(kClasprof + QStringLiteral(".DBF")),
                  DefinicionDe(*antiguas.value(kClasprof)), celdas);
    {
      const QString ruta = QDir(apartado).filePath(kProfasig + QStringLiteral(".DBF"));
      Table::create(ruta, DefinicionDe(*antiguas.value(kProfasig)));
      auto t = Table::open(ruta, {OpenMode::Exclusive});
      for (const FilaCarga& f : carga) {
        dbf::Record r = t->blank();
        PonCarga(r, f);
        t->append(r);
      }
    }
    {
      const QString ruta = QDir(apartado).filePath(kProfesor + QStringLiteral(".DBF"));
      Table::create(ruta, DefinicionDe(profesores));
      auto t = Table::open(ruta, {OpenMode::Exclusive});
      profesores.scan([&](std::uint32_t recno, const char* raw) {
        dbf::Record r = profesores.recordFromRaw(recno, raw);
        const QString c = texto(r, QStringLiteral("CLAVE"));
        const auto cp = cargas.constFind(c);
        if (cp != cargas.constEnd() && !cp->SinHorario) PonTotales(r, cp->Totales);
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
        const auto cp = cargas.constFind(p.ABREV);
        if (cp != cargas.constEnd() && !cp->SinHorario) PonTotales(r, cp->Totales);
        t->append(r);
      }
    }
    QFile listo(QDir(apartado).filePath(kListo));
    if (!listo.open(QIODevice::WriteOnly) || !listo.flush())
      throw dbf::DbfError(dbf::ErrorKind::Io,
                          QStringLiteral("No se puede escribir «%1»").arg(listo.fileName()));
    listo.close();
    if (trasPaso) trasPaso(0);
  } catch (...) {
    QDir(apartado).removeRecursively();
    throw;
  }

  // The swap: recorded first, so that a kill in the middle is finished at the next start.
  common::TrabajoPendiente trabajo(carpetaDatos, kTipo, {kApartado});
  sustituyeApartadas(
      carpetaDatos, apartado, [&](const QString& nombre) { antiguas.remove(nombre); }, trasPaso);
  trabajo.Terminado();
  return res;
}

const QString& TipoImportacionHorario() { return kTipo; }

void TerminaImportacionHorario(const QString& carpetaDatos, const QStringList& argumentos) {
  const QString apartado = QDir(carpetaDatos).filePath(argumentos.value(0, kApartado));
  if (!QDir(apartado).exists()) return;
  if (ficheroEn(apartado, kListo).isEmpty()) {
    // Written only in part: nothing was replaced yet.
    QDir(apartado).removeRecursively();
    return;
  }
  sustituyeApartadas(carpetaDatos, apartado, {}, {});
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
