/*
 * Fills the document register tables of one folder with invented rows, working through
 * data::TableDataset with append, field and post. The lists of places, persons and units go into
 * REG_AUX first, and then one routine writes both incoming and outgoing documents, with a flag
 * choosing the field names, the subjects and the spacing of dates. The texts are picked by
 * arithmetic on the document number, with no random source, so the same year gives the same
 * register. A table that already holds rows is left as it is.
 */
#include "DemoRegistro.h"

#include <QDate>
#include <QStringList>
#include <memory>

#include "data/TableDataset.h"

namespace tav::demo {

using data::TableDataset;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

std::unique_ptr<TableDataset> abre(const QString& carpeta, const char* tabla) {
  return std::unique_ptr<TableDataset>(
      TableDataset::openOn(nullptr, nullptr, carpeta, QString::fromLatin1(tabla)));
}

const char* const kLugares[] = {"CONSEJERÍA DE EDUCACIÓN", "DIRECCIÓN PROVINCIAL",
                                "AYUNTAMIENTO", "INSPECCIÓN EDUCATIVA",
                                "CEIP SAN ISIDRO", "AMPA DEL CENTRO",
                                "CENTRO DE PROFESORES", "UNIVERSIDAD"};
const char* const kPersonas[] = {"SERVICIO DE PERSONAL", "INSPECTORA DE ZONA",
                                 "CONCEJALÍA DE EDUCACIÓN", "PRESIDENTA DEL AMPA",
                                 "DIRECTOR DEL CEIP", "SECRETARÍA GENERAL TÉCNICA",
                                 "SERVICIO DE ORIENTACIÓN", "FAMILIA DE UN ALUMNO"};
const char* const kUnidades[] = {"DIRECCIÓN", "SECRETARÍA", "JEFATURA DE ESTUDIOS",
                                 "ORIENTACIÓN", "DPTO. ACTIVIDADES EXTRAESCOLARES"};
const char* const kClases[] = {"CARTA", "FAX", "E-MAIL"};
const char* const kEntran[] = {
    "INSTRUCCIONES DE COMIENZO DE CURSO", "CALENDARIO DE EVALUACIONES",
    "SOLICITUD DE DATOS DE MATRÍCULA", "CONVOCATORIA DE REUNIÓN DE DIRECTORES",
    "RESOLUCIÓN DE AYUDAS AL ESTUDIO", "PETICIÓN DE EXPEDIENTE ACADÉMICO",
    "OFERTA DE CURSOS DE FORMACIÓN", "PERMISO DE USO DEL PABELLÓN MUNICIPAL",
    "NOMBRAMIENTO DE PROFESOR INTERINO", "REQUERIMIENTO DE LA INSPECCIÓN"};
const char* const kSalen[] = {
    "REMISIÓN DE EXPEDIENTE ACADÉMICO", "ESTADÍSTICA DE MATRÍCULA", "CERTIFICADO DE ESTUDIOS",
    "RESPUESTA A REQUERIMIENTO", "SOLICITUD DE MANTENIMIENTO DEL EDIFICIO",
    "COMUNICACIÓN DE FALTAS DE ASISTENCIA", "ACTA DEL CONSEJO ESCOLAR",
    "PROPUESTA DE ACTIVIDADES EXTRAESCOLARES"};

template <size_t N>
const char* elige(const char* const (&lista)[N], int n) {
  // The length N comes from the array itself, so a list can grow without touching the callers, and
  // any non-negative n is folded into range. With the eight places, n = 9 gives index 1,
  // "DIRECCIÓN PROVINCIAL".
  return lista[size_t(n) % N];
}

void escribeListas(const QString& carpeta) {
  auto aux = abre(carpeta, "REG_AUX");
  // The three lists share this table, so a single existing row of any TIPO keeps all of them from
  // being written.
  if (!aux->isEmpty()) return;
  auto lista = [&](const auto& valores, const char* tipo) {
    for (const char* v : valores) {
      aux->append();
      aux->field(QStringLiteral("CONCEPTO"))->setValue(u(v));
      aux->field(QStringLiteral("TIPO"))->setValue(QString::fromLatin1(tipo));
      aux->post();
    }
  };
  lista(kLugares, "1");
  lista(kPersonas, "2");
  lista(kUnidades, "3");
}

// Documents every few school days from September to mid June, numbered in date order.
int escribeDocumentos(const QString& carpeta, const char* tabla, bool entradas, int ano) {
  auto t = abre(carpeta, tabla);
  if (!t->isEmpty()) return 0;
  int numero = 0;
  const QDate fin(ano + 1, 6, 15);
  // The step does not divide a week, so the dates drift over the weekdays. A date that falls on a
  // day off is dropped, not moved: for 2026 the received documents start on Wednesday 2 September,
  // skip Saturday the 5th and go on with Tuesday the 8th.
  for (QDate d(ano, 9, 2); d <= fin; d = d.addDays(entradas ? 3 : 4)) {
    if (d.dayOfWeek() > 5 || (d.month() == 12 && d.day() > 22) || (d.month() == 1 && d.day() < 8))
      continue;  // weekends and the Christmas holidays
    // Counted only after the skip above, so the numbers have no gaps.
    const int n = ++numero;
    t->append();
    t->field(QStringLiteral("NUMERO"))->setValue(n);
    t->field(QStringLiteral("FECHA"))->setValue(d);
    // The multipliers 3 and 5 share no factor with the eight entries of each list, so all entries
    // come up before one repeats. Document 1 takes place 3, "INSPECCIÓN EDUCATIVA", and person 6,
    // "SERVICIO DE ORIENTACIÓN".
    t->field(entradas ? QStringLiteral("PROCEDEN") : QStringLiteral("DESTINO"))
        ->setValue(u(elige(kLugares, n * 3)));
    t->field(entradas ? QStringLiteral("REMITENTE") : QStringLiteral("DESTINATAR"))
        ->setValue(u(elige(kPersonas, n * 5 + 1)));
    t->field(QStringLiteral("UNIDAD"))->setValue(u(elige(kUnidades, n)));
    t->field(QStringLiteral("CLASE"))->setValue(u(elige(kClases, n * 7)));
    t->field(QStringLiteral("CONTENIDO"))
        ->setValue(u(entradas ? elige(kEntran, n * 3 + 2) : elige(kSalen, n * 5)));
    // A received document is dated one to four days before its entry: n = 4 gives one day, n = 3
    // gives four.
    if (entradas) t->field(QStringLiteral("FECH_DOC"))->setValue(d.addDays(-(n % 4) - 1));
    t->post();
  }
  return numero;
}

}  // namespace

int EscribirRegistroDemo(const QString& carpeta, int ano) {
  escribeListas(carpeta);
  return escribeDocumentos(carpeta, "ENTRADAS", true, ano) +
         escribeDocumentos(carpeta, "SALIDAS", false, ano);
}

}  // namespace tav::demo
