/*
 * Holds the rules behind disciplinary incidents and proceedings: severity codes and their counts,
 * the pupil's age, the numbering of records, the scratch tables for printing, and the lists of
 * documents with their template names. NumerarAlGuardar is the centre of the numbering: it hooks
 * into a table's save events and holds a lock file from taking the next number until the post is
 * over. NumerarExpedientes and NumerarMotivos supply the number for their tables, and
 * IniciarExpediente uses the former to open a proceeding from an incident. The handlers keep a
 * pointer to the databases, which must therefore outlive the table.
 */
#include "absences/Disciplina.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

#include "common/Clipper.h"
#include "common/DocIni.h"
#include "common/TableSchema.h"
#include "core/FileLock.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"

namespace tav::absences {

using data::Condition;
using data::TableDataset;
using dbf::FieldDef;

namespace {

using tav::core::u;

// How long a save waits for another workstation that is numbering the same table.
constexpr int kEsperaBloqueoMs = 5000;

}  // namespace

// Built once on first use and shared, so callers may keep the reference. The stored value is the
// code; the texts can be reworded without touching saved incidents, but ContarResumen depends on
// the codes.
const QList<Gravedad>& Gravedades() {
  static const QList<Gravedad> lista = {
      {u("1"), u("Leve. Amonestación verbal"), u("Leve. Amonestación verbal")},
      {u("2"), u("Leve. Amonestación por escrito"), u("Leve. Amonestación por escrito")},
      {u("3"), u("Grave. Amonestación por escrito"), u("Grave. Amonestación por escrito")},
      {u("4"), u("Grave. Medidas Preventivas"), u("Grave. Medidas preventivas")}};
  return lista;
}

// Blanks around the code are ignored; an empty or unknown code gives an empty text.
QString GravedadImpresa(const QString& codigo) {
  for (const Gravedad& g : Gravedades())
    if (g.codigo == codigo.trimmed()) return g.impreso;
  return {};
}

// An incident without severity counts as minor, and a code outside 1 to 4 counts as neither.
// Proceedings are tallied separately: rows with blank, 2 and 4, the last with EXPEDIENTE set, give
// 2 minor, 1 serious and 1 proceeding. A dataset that is not open gives zeros.
ResumenDisciplina ContarResumen(const TableDataset& incidencias) {
  ResumenDisciplina r;
  if (!incidencias.isActive()) return r;
  const auto* gravedad = incidencias.field(QStringLiteral("GRAVEDAD"));
  const auto* expediente = incidencias.field(QStringLiteral("EXPEDIENTE"));
  incidencias.forEachRow([&] {
    const QString g = gravedad->asString().trimmed();
    if (g.isEmpty() || g == QLatin1String("1") || g == QLatin1String("2"))
      ++r.Leves;
    else if (g == QLatin1String("3") || g == QLatin1String("4"))
      ++r.Graves;
    if (expediente->asBoolean()) ++r.Expedientes;
    return true;
  });
  return r;
}

// Only trailing blanks go. The separators are fixed, so an empty second surname still leaves its
// space before the comma.
QString NombreAlumnoMostrado(const QString& apellido1, const QString& apellido2,
                             const QString& nombre) {
  using common::Clipper::RTrim;
  return RTrim(apellido1) + QLatin1Char(' ') + RTrim(apellido2) + QStringLiteral(", ") +
         RTrim(nombre);
}

int EdadEnDia(const QDate& nacimiento, const QDate& dia) {
  if (!nacimiento.isValid() || !dia.isValid()) return 0;
  // Calendar years: the birthday itself counts, one born on 29 February has it on 1 March.
  int edad = dia.year() - nacimiento.year();
  // The year's birthday has not come yet. Born on 20 May 2010, a pupil is 14 - 1 = 13 on 19 May
  // 2024 and 14 the day after.
  if (dia.month() < nacimiento.month() ||
      (dia.month() == nacimiento.month() && dia.day() < nacimiento.day()))
    --edad;
  // A day before the birth would give a negative age; it is reported as 0, like a missing date.
  return std::max(edad, 0);
}

// The number is padded to three digits: pupil 1234 with number 7 gives 1234007.
QString ClaveExpediente(const QString& exped, int numero) {
  return common::Clipper::RTrim(exped) + common::Clipper::StrZero(QString::number(numero), 3);
}

// Adds to the table's events instead of replacing them: handlers set earlier are still called, so
// this must run after they are assigned, or a later assignment would discard the numbering.
// numerar runs only for new rows, under the lock; alGuardar runs on every save, edits included.
void NumerarAlGuardar(TableDataset& tabla, const QString& ficheroBloqueo,
                      std::function<void(TableDataset&)> numerar,
                      std::function<void(TableDataset&)> alGuardar) {
  // Shared by the handlers and the timer below, so the lock object lives as long as any of them.
  auto bloqueo = std::make_shared<core::FileLock>(ficheroBloqueo);
  auto soltar = [bloqueo](TableDataset&) { bloqueo->unlock(); };
  auto antes = tabla.beforePost;
  QPointer<TableDataset> vivo(&tabla);
  tabla.beforePost = [=](TableDataset& ds) {
    if (antes) antes(ds);
    if (ds.state() == data::DatasetState::Insert) {
      // The number is the highest one plus 1, so the lock has to be held from reading it until the
      // row is written; otherwise two workstations could read the same maximum. Throwing here
      // stops the save before a number is taken.
      if (bloqueo->tryLock(kEsperaBloqueoMs) != core::FileLock::Result::Locked)
        throw data::ValidationError(
            u("Otro puesto está guardando en %1 en este momento. Inténtelo de nuevo.")
                .arg(ds.tableName()));
      // Let go however the post ends: written (afterPost), cancelled, or refused by a rule
      // checked after this event, which leaves the row in insert state with nothing written.
      QTimer::singleShot(0, vivo.data(), [bloqueo] { bloqueo->unlock(); });
      // The release is already queued at this point, so an exception from numerar or alGuardar
      // does not leave the lock held.
      numerar(ds);
    }
    if (alGuardar) alGuardar(ds);
  };
  auto despues = tabla.afterPost;
  // The lock goes first, so the earlier handler does not keep other workstations waiting. The
  // queued release still runs later, so unlock() may be called twice for one save.
  tabla.afterPost = [=](TableDataset& ds) {
    soltar(ds);
    if (despues) despues(ds);
  };
  auto cancelado = tabla.afterCancel;
  tabla.afterCancel = [=](TableDataset& ds) {
    soltar(ds);
    if (cancelado) cancelado(ds);
  };
}

namespace {

// The lock file lies in the data folder beside the tables, which is what lets different
// workstations meet on it; its name, such as MOTIVOS.NUM, gives each table its own lock.
QString bloqueoDe(const data::Databases& bases, const QString& tabla) {
  return QDir(bases.folderFor(data::kTavDatos)).filePath(tabla + QStringLiteral(".NUM"));
}

// No rows give 0, so the first number handed out is 1.
int maximo(const data::Databases& bases, const QString& tabla, const QString& campo,
           const Condition& donde = {}) {
  const QVariant m = data::maxOf(bases, data::kTavDatos, tabla, campo, donde);
  return m.isNull() ? 0 : int(m.toDouble());
}

// An unknown pupil yields an invalid date, which EdadEnDia turns into age 0.
QDate nacimientoDe(const data::Databases& bases, const QString& exped) {
  auto alumnos =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"));
  if (!alumnos->findKey(exped)) return {};
  return alumnos->field(QStringLiteral("FENAC"))->asDate();
}

}  // namespace

// Proceedings are numbered per pupil: if his highest NUMERO is 2, the new one gets 3 and its
// EXPED_NUM ends in 003. EXPED must be set before posting, since both values depend on it.
void NumerarExpedientes(TableDataset& expedientes, const data::Databases& bases) {
  const data::Databases* b = &bases;
  NumerarAlGuardar(
      expedientes, bloqueoDe(bases, QStringLiteral("EXPEDIEN")),
      [b](TableDataset& ds) {
        const QString exped = ds.field(QStringLiteral("EXPED"))->asString().trimmed();
        const int n = maximo(*b, QStringLiteral("EXPEDIEN"), QStringLiteral("NUMERO"),
                             Condition::equal(QStringLiteral("EXPED"), exped)) +
                      1;
        ds.field(QStringLiteral("NUMERO"))->setValue(n);
        ds.field(QStringLiteral("EXPED_NUM"))->setValue(ClaveExpediente(exped, n));
      },
      [b](TableDataset& ds) {
        const QString exped = ds.field(QStringLiteral("EXPED"))->asString().trimmed();
        const QDate dia = ds.field(QStringLiteral("DIA_INCIDE"))->asDate();
        if (exped.isEmpty() || !dia.isValid()) return;  // the required field speaks for itself
        // Recalculated on each save, not just the first, so that correcting the date of the
        // incident also corrects the age.
        ds.field(QStringLiteral("EDAD"))->setValue(EdadEnDia(nacimientoDe(*b, exped), dia));
      });
}

// One sequence for the whole table, with no condition on the maximum.
void NumerarMotivos(TableDataset& motivos, const data::Databases& bases) {
  const data::Databases* b = &bases;
  NumerarAlGuardar(motivos, bloqueoDe(bases, QStringLiteral("MOTIVOS")), [b](TableDataset& ds) {
    ds.field(QStringLiteral("ID"))->setValue(maximo(*b, QStringLiteral("MOTIVOS"),
                                                    QStringLiteral("ID")) +
                                             1);
  });
}

QString IniciarExpediente(const data::Databases& bases, const IncidenteParaExpediente& i,
                          const QDate& hoy) {
  TableDataset expedientes(&bases);
  expedientes.setDatabaseName(data::kTavDatos);
  expedientes.setTableName(QStringLiteral("EXPEDIEN"));
  expedientes.setTagName(QStringLiteral("EXPED"));
  expedientes.open();
  // Must come before post(): NUMERO, EXPED_NUM and EDAD are not among the fields set below but
  // filled in by these handlers.
  NumerarExpedientes(expedientes, bases);
  expedientes.append();
  auto poner = [&](const char* campo, const QVariant& v) {
    expedientes.field(QString::fromLatin1(campo))->setValue(v);
  };
  poner("EXPED", i.exped);
  poner("ALUMNO", i.alumno);
  poner("TURNO", i.turno);
  poner("NIVEL", i.nivel);
  poner("CURSO", i.curso);
  poner("GRUPO", i.grupo);
  poner("DIA_INCIDE", i.fecha);
  poner("FECHA_INI", hoy);
  poner("DESCRIPCIO", i.descripcion);
  poner("MED_PROV", i.sancion);
  expedientes.post();
  // Read back after the post, because the key does not exist until the numbering has run. If the
  // lock cannot be had, post() throws and no key is returned.
  return expedientes.field(QStringLiteral("EXPED_NUM"))->asString().trimmed();
}

pupils::DisenoPanelAlumno PanelAlumnoDisciplina() {
  return {.datos = {{"TURNO", "Turno", 30},
                    {"NIVEL", "Nivel", 60},
                    {"CURSO", "Curso", 40},
                    {"GRUPO", "Grupo", 36},
                    {"DNI", "DNI", 100},
                    {"EXPED", "nº Exped.", 70}},
          .medida = pupils::DisenoPanelAlumno::Medida::Pixeles,
          .escalaNombre = 1.3,
          .marco = false,
          .margenes = {0, 0, 0, 0},
          .fichaDeDatos = true,
          .repartirAlto = true};
}

// GRAVEDAD is 40 wide here, enough for the printed texts of Gravedades(), not just for the
// one-character code.
void CrearTablaTemporal(const data::Databases& bases) {
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("TempDis"),
      {FieldDef::C(QStringLiteral("EXPED"), 6), FieldDef::C(QStringLiteral("TURNO"), 1),
       FieldDef::C(QStringLiteral("NIVEL"), 5), FieldDef::C(QStringLiteral("CURSO"), 3),
       FieldDef::C(QStringLiteral("GRUPO"), 2), FieldDef::C(QStringLiteral("SEXO"), 1),
       FieldDef::C(QStringLiteral("ALUMNO"), 40), FieldDef::C(QStringLiteral("PROFESOR"), 40),
       FieldDef::C(QStringLiteral("ASIGNATUR"), 40), FieldDef::D(QStringLiteral("FECHA")),
       FieldDef::C(QStringLiteral("HORA"), 5), FieldDef::M(QStringLiteral("DESCRIPCIO")),
       FieldDef::M(QStringLiteral("SANCION")), FieldDef::L(QStringLiteral("COMISION_D")),
       FieldDef::L(QStringLiteral("CONSEJO_E")), FieldDef::C(QStringLiteral("GRAVEDAD"), 40),
       FieldDef::L(QStringLiteral("EXPEDIENTE")), FieldDef::M(QStringLiteral("COMENTARIO"))},
      {common::makeTag(QStringLiteral("EXPED"), QStringLiteral("EXPED"), false, false)});
}

// EXPED_NUM needs 9 places: the 6 of EXPED plus the three digits that ClaveExpediente adds.
void CrearTablaTemp_Exp(const data::Databases& bases) {
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("Temp_Exp"),
      {FieldDef::C(QStringLiteral("EXPED"), 6), FieldDef::C(QStringLiteral("EXPED_NUM"), 9),
       FieldDef::N(QStringLiteral("NUMERO"), 3), FieldDef::C(QStringLiteral("ALUMNO"), 40),
       FieldDef::C(QStringLiteral("TURNO"), 1), FieldDef::C(QStringLiteral("NIVEL"), 5),
       FieldDef::C(QStringLiteral("CURSO"), 3), FieldDef::C(QStringLiteral("GRUPO"), 2),
       FieldDef::C(QStringLiteral("SEXO"), 1), FieldDef::N(QStringLiteral("EDAD"), 3),
       FieldDef::C(QStringLiteral("INSTRUCTOR"), 40), FieldDef::D(QStringLiteral("DIA_INCIDE")),
       FieldDef::D(QStringLiteral("FECHA_INI")), FieldDef::D(QStringLiteral("FECHA_FIN")),
       FieldDef::M(QStringLiteral("DESCRIPCIO")), FieldDef::M(QStringLiteral("MED_PROV")),
       FieldDef::M(QStringLiteral("PROPUESTA")), FieldDef::M(QStringLiteral("RESOL_CE"))},
      {common::makeTag(QStringLiteral("EXPED"), QStringLiteral("EXPED"), false, false)});
}

// Order matters: counted from 0, the position picks the file in PlantillaDisciplina. The seven
// fixed titles take 0 to 6 and the five user-defined ones 7 to 11, so a title inserted in the
// middle would shift the templates of those after it.
QStringList DocumentosDisciplina(const QString& pathDatos) {
  QStringList d = {
      u("Amonestación por un Profesor"),           u("Amonestación por faltas de asistencia"),
      u("Notificación de inasistencia al Centro"), u("Amonestación de Jefatura de Estudios"),
      u("Notificación medidas/sanción"),           u("Informe a la Comisión Disciplina/C.Escolar"),
      u("Relación de incidencias del alumno ")};
  const common::DocIni doc(pathDatos);
  for (int n = 1; n <= 5; ++n) d << doc.modeloDisciplina(n);
  return d;
}

QStringList DocumentosExpediente(const QString& pathDatos) {
  QStringList d = {u("Nombramiento del Instructor"),
                   u("Inicio del Expediente. Comunicación interesado/padres"),
                   u("Inicio del Expediente. Comunic. Serv. Inspección"),
                   u("Medidas Provisionales"),
                   u("Citación a los Padres"),
                   u("Citación al Inculpado"),
                   u("Citación testigo"),
                   u("Declaración del interesado"),
                   u("Declaración de los Padres/Tutores"),
                   u("Declaración de un testigo"),
                   u("Propuesta de Resolución"),
                   u("Audiencia a los Padres/Tutores (Prop. Resol.)"),
                   u("Resolución del Consejo Escolar"),
                   u("Notific. Resolución del C.Escolar a Padres"),
                   u("Notific. Resolución del C.Escolar al Serv. Inspección")};
  const common::DocIni doc(pathDatos);
  // Five user-defined titles follow the fifteen fixed ones, and all five are added whatever they
  // hold.
  for (int n = 1; n <= 5; ++n) d << doc.modeloExpediente(n);
  return d;
}

// Position 3 gives Inf_Dis3.TLF and 11 gives InfDis11.TLF: the underscore disappears with the
// second digit.
QString PlantillaDisciplina(int posicion) {
  if (posicion < 10) return QStringLiteral("Inf_Dis%1.TLF").arg(posicion);
  // The fourth user-defined document is a free report: its own extension.
  if (posicion == 10) return QStringLiteral("InfDis10.inf");
  return QStringLiteral("InfDis%1.TLF").arg(posicion);
}

// Padded to two digits, so 3 gives Exped_03.TLF and 15 gives Exped_15.TLF.
QString PlantillaExpediente(int posicion) {
  return QStringLiteral("Exped_%1.TLF").arg(posicion, 2, 10, QLatin1Char('0'));
}

ui::ChoiceList ListaProfesores(const data::Databases& bases) {
  ui::ChoiceList lista;
  auto profesores =
      data::openTable(bases, data::kTavDatos, QStringLiteral("PROFESOR"), QStringLiteral("NOMBRE"));
  // The field objects are fetched once and read the current row as forEachRow advances.
  const auto* nombre = profesores->field(QStringLiteral("NOMBRE"));
  const auto* clave = profesores->field(QStringLiteral("CLAVE"));
  profesores->forEachRow([&] {
    const QString c = clave->asString().trimmed();
    // The shown text is the name, a tab and the code; the value kept is the code alone.
    lista.append({nombre->asString().trimmed() + QLatin1Char('\t') + c, c});
    return true;
  });
  return lista;
}

QString NombreProfesor(const data::Databases& bases, const QString& clave) {
  const QString c = clave.trimmed();
  if (c.isEmpty()) return {};
  auto profesores =
      data::openTable(bases, data::kTavDatos, QStringLiteral("PROFESOR"), QStringLiteral("CLAVE"));
  // A code with no teacher behind it is returned as it is, so the reader still sees what was
  // stored; only a blank code gives an empty text.
  if (!profesores->findKey(c)) return c;
  return profesores->field(QStringLiteral("NOMBRE"))->asString().trimmed();
}

}  // namespace tav::absences
