/*
 * Writes document captions to DOC.INI, then the standard descriptions, and then incidents for up
 * to five attending pupils. Pupils, their subjects and the teachers are read first, since the
 * incident rows draw on them. The incident of gravity "4" also opens a disciplinary file through
 * the program's own routine, and that file is then found again by its key and completed. The
 * tables are reached through one Databases object pointing at the folder.
 */
#include "DemoDisciplina.h"

#include <QDate>
#include <QStringList>

#include "absences/Disciplina.h"
#include "common/DocIni.h"
#include "data/Databases.h"
#include "data/TableDataset.h"

namespace tav::demo {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Incidents refer to these by position, so inserting or reordering an entry changes the
// description of existing incidents: motivo 7 is the last of the eight.
const char* const kMotivos[] = {
    "Falta de respeto a un compañero/a.",
    "Falta de respeto al profesor/a o a otro personal del Centro.",
    "Interrupción reiterada del desarrollo de la clase.",
    "Uso del teléfono móvil en el aula sin autorización.",
    "Deterioro intencionado de material o instalaciones del Centro.",
    "Salida del aula o del Centro sin permiso.",
    "Retrasos reiterados sin justificar.",
    "Agresión física o amenazas a un miembro de la comunidad educativa.",
};

// The row holds no year and no pupil number: both are settled when it is written, so the same list
// serves any starting year and any set of pupils.
struct Incidente {
  int alumno;  // the pupil's place among the first pupils in record-number order
  int mes, dia;
  const char* hora;
  const char* gravedad;
  int motivo;  // of kMotivos
  const char* sancion;
};

// The school year's first term: October and November of `ano`.
const Incidente kIncidentes[] = {
    {0, 10, 6, "10:20", "1", 2, "Amonestación verbal y comunicación a la familia por la agenda."},
    {0, 10, 21, "12:15", "2", 3, "Retirada del teléfono hasta el final de la jornada."},
    {0, 11, 12, "09:30", "3", 1, "Comparecencia ante la Jefatura de Estudios."},
    {1, 10, 14, "11:40", "1", 6, "Amonestación verbal."},
    {2, 10, 28, "13:10", "2", 0, "Amonestación por escrito y disculpa ante el compañero."},
    {3, 11, 4, "08:50", "", 5, "Amonestación verbal; se avisa a la familia."},
    {4, 11, 18, "10:55", "4", 7,
     "Suspensión provisional del derecho de asistencia al Centro durante tres días lectivos."},
};

// The captions of the documents the school defined itself, as its templates are written.
const char* const kModelosDisciplina[] = {"Comunicación de incidencias a la familia",
                                          "Compromiso de convivencia", "Citación a la familia",
                                          "Informe para el Dpto. de Orientación",
                                          "Certificado de incidencias"};
const char* const kModelosExpediente[] = {"Diligencia de cierre", "Comunicación al tutor/a",
                                          "Acta de comparecencia", "Pliego de cargos",
                                          "Índice del expediente"};

}  // namespace

int EscribirDisciplinaDemo(const QString& carpeta, int ano) {
  common::DocIni doc(carpeta);
  common::DocIniValores modelos = doc.leer();
  // One index walks both caption lists, so each must hold at least five entries.
  for (int n = 0; n < 5; ++n) {
    modelos.disciplina[n] = u(kModelosDisciplina[n]);
    modelos.expedientes[n] = u(kModelosExpediente[n]);
  }
  doc.escribir(modelos);

  data::Databases bases;
  bases.setPath(data::kTavDatos, carpeta);
  auto abre = [&](const char* tabla, const char* tag, bool lectura) {
    auto ds = std::make_unique<data::TableDataset>(&bases);
    ds->setDatabaseName(data::kTavDatos);
    ds->setTableName(QString::fromLatin1(tabla));
    ds->setTagName(QString::fromLatin1(tag));
    ds->setReadOnly(lectura);
    ds->open();
    return ds;
  };

  auto motivos = abre("MOTIVOS", "ID", false);
  // This comes before the appends, whose loop sets only DESCRIPCIO and never the ID the table is
  // ordered by.
  absences::NumerarMotivos(*motivos, bases);
  for (const char* m : kMotivos) {
    motivos->append();
    motivos->field(QStringLiteral("DESCRIPCIO"))->setValue(u(m));
    motivos->post();
  }

  // The pupils still attending, in record-number order, with a subject and a teacher each.
  auto alumnos = abre("ALUMNOS", "EXPED", true);
  auto asignaturas = abre("ALUMASG", "EXPED", true);
  auto profesores = abre("PROFESOR", "CLAVE", true);
  QStringList claves;
  profesores->forEachRow([&] {
    claves << profesores->field(QStringLiteral("CLAVE"))->asString().trimmed();
    return true;
  });
  struct Alumno {
    QString exped, nombre, turno, nivel, curso, grupo, asignatura;
  };
  QList<Alumno> elegidos;
  alumnos->forEachRow([&] {
    // Returning true moves on to the next row, so a pupil with BAJA filled in is passed over
    // without taking up one of the five places.
    if (!alumnos->field(QStringLiteral("BAJA"))->asString().trimmed().isEmpty()) return true;
    auto c = [&](const char* n) {
      return alumnos->field(QString::fromLatin1(n))->asString().trimmed();
    };
    elegidos.append({c("EXPED"), absences::NombreAlumnoMostrado(c("APELLIDO1"), c("APELLIDO2"),
                                                                c("NOMBRE")),
                     c("TURNO"), c("NIVEL"), c("CURSO"), c("GRUPO"), QString()});
    // The walk stops once the fifth pupil is in; five places cover the indexes 0 to 4 of
    // kIncidentes.
    return elegidos.size() < 5;
  });
  // A pupil with no row in ALUMASG keeps an empty asignatura, and his incidents are still written.
  for (Alumno& a : elegidos)
    if (asignaturas->findKey(a.exped))
      a.asignatura = asignaturas->field(QStringLiteral("ASIG"))->asString().trimmed();

  auto disciplina = abre("DISCIPLI", "EXPED", false);
  int escritos = 0;
  for (const Incidente& i : kIncidentes) {
    // A small school loses the incidents of the missing places: with four pupils six incidents are
    // written, and the one that opens a file, at place 4, is not.
    if (i.alumno >= elegidos.size()) continue;
    const Alumno& a = elegidos[i.alumno];
    const bool grave = QLatin1String(i.gravedad) == QLatin1String("4");
    disciplina->append();
    auto poner = [&](const char* campo, const QVariant& v) {
      disciplina->field(QString::fromLatin1(campo))->setValue(v);
    };
    poner("EXPED", a.exped);
    poner("FECHA", QDate(ano, i.mes, i.dia));
    poner("HORA", QString::fromLatin1(i.hora));
    poner("ASIGNATUR", a.asignatura);
    // Steps of five spread the incidents over the teachers: with 12 of them the seven incidents
    // take positions 0, 5, 10, 3, 8, 1 and 6. The empty case is tested first because a remainder
    // by zero is undefined.
    poner("PROFESOR", claves.isEmpty() ? QString() : claves[(escritos * 5) % claves.size()]);
    poner("GRAVEDAD", QString::fromLatin1(i.gravedad));
    poner("DESCRIPCIO", u(kMotivos[i.motivo]));
    poner("SANCION", u(i.sancion));
    poner("COMISION_D", grave);
    poner("CONSEJO_E", false);
    poner("EXPEDIENTE", grave);
    disciplina->post();
    ++escritos;

    if (!grave) continue;
    absences::IncidenteParaExpediente inc{a.exped, a.nombre,  a.turno,
                                          a.nivel, a.curso,   a.grupo,
                                          QDate(ano, i.mes, i.dia), u(kMotivos[i.motivo]),
                                          u(i.sancion)};
    // The date passed is the day after the incident, 19 November for the one of the 18th. The sum
    // doesn't roll over into the next month, so a grave incident must not fall on the last day of
    // its month.
    const QString clave = absences::IniciarExpediente(bases, inc, QDate(ano, i.mes, i.dia + 1));
    auto expedientes = abre("EXPEDIEN", "EXPED", false);
    absences::NumerarExpedientes(*expedientes, bases);
    // The key returned by IniciarExpediente picks out the new file, so that edit() changes that
    // row and not another pupil's.
    expedientes->setFilter(data::Condition::equal(QStringLiteral("EXPED_NUM"), clave));
    expedientes->first();
    expedientes->edit();
    expedientes->field(QStringLiteral("INSTRUCTOR"))
        ->setValue(claves.isEmpty() ? QString() : claves.last());
    expedientes->field(QStringLiteral("PROPUESTA"))
        ->setValue(u("Cambio de grupo del alumno/a durante el resto del trimestre y realización "
                     "de tareas de reparación del daño causado."));
    expedientes->field(QStringLiteral("RESOL_CE"))
        ->setValue(u("Se acepta la propuesta del instructor/a: cambio de grupo hasta el final "
                     "del primer trimestre y tareas de reparación en horario no lectivo."));
    expedientes->field(QStringLiteral("D_INCULPAD"))
        ->setValue(u("El alumno/a reconoce los hechos y pide disculpas."));
    expedientes->field(QStringLiteral("FECHA_FIN"))->setValue(QDate(ano, 12, 2));
    expedientes->post();
  }
  return escritos;
}

}  // namespace tav::demo
