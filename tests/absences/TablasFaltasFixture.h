#pragma once
// A small school for the absence work tables, the listings and the letters: group D ESO 2 B with
// four pupils, a pupil of another group and one whose stored group has no shift, and the
// absences of October 2026 around them.
//
//   101 GARCÍA LÓPEZ, ANA        in range: 1/10 ING 1, 5/10 MAT 1, 6/10 LEN 3 justified,
//                                7/10 MAT 1 late, 31/10 MAT 1 expelled; outside: 20/9 ING 2,
//                                1/11 LEN 1  -> range 7 (3 just., 1 late, 1 exp.), year 10
//   102 O'BRIEN PÉREZ, JUAN      outside only: 2/11 MAT 2 -> range 0, year 2
//   103 RUIZ SANZ, EVA           rows with FALTA 0 only (late, expelled): counts nothing
//   104 TORRES VIDAL, LUIS       in range: 10/10 FIS 5 -> range 5
//   201 (D ESO 2 C)              in range: 8/10 MAT 4
//   105 (ESO 2 B, no shift)      in range: 9/10 MAT 2
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "BuildFolders.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "absences/NucleoFaltas.h"
#include "common/Listados.h"
#include "report/Renderer.h"

namespace cartastest {

using tav::common::FolderKind;

inline const QDate kDesde(2026, 10, 1);
inline const QDate kHasta(2026, 10, 31);

class EscuelaFaltas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t :
         {"ALUMNOS", "FALTASA", "CENTRO", "NIVELES", "NIVCUR", "ASIGNOM", "PROFESOR"})
      create(t);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"},
                   {"DIRECCION", "AVENIDA DE EUROPA, 12"},
                   {"DP", "45005"},
                   {"CIUDAD", "TOLEDO"},
                   {"PROVINCIA", "TOLEDO"},
                   {"TELEFONO", "925 000 111"},
                   {"JESTUDIOS", "MARTA IGLESIAS RUBIO"}});
    for (const char* n : {"BACH", "ESO"}) row("NIVELES", {{"NIVELES", n}});
    for (const auto& [nivel, curso] : {std::pair{"ESO", "2"}, std::pair{"ESO", "1"},
                                       std::pair{"BACH", "1"}})
      row("NIVCUR", {{"NIVEL", nivel}, {"CURSO", curso}});
    for (const auto& [cod, nombre] :
         {std::pair{"MAT", "Matemáticas"}, std::pair{"LEN", "Lengua Castellana y Literatura"},
          std::pair{"ING", "Inglés"}, std::pair{"FIS", "Física y Química"}})
      row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", nombre}});
    row("PROFESOR", {{"CLAVE", "T01"}, {"NOMBRE", "PEDRO SALINAS ORTEGA"}, {"TNCG", "DESO2B"}});

    alumno("101", "D", "B", "GARCÍA", "LÓPEZ", "ANA", "JOSÉ GARCÍA MORA");
    alumno("102", "D", "B", "O'BRIEN", "PÉREZ", "JUAN", "");
    alumno("201", "D", "C", "ABAD", "CANO", "RAÚL", "");
    alumno("103", "D", "B", "RUIZ", "SANZ", "EVA", "");
    alumno("104", "D", "B", "TORRES", "VIDAL", "LUIS", "ROSA VIDAL SOTO");
    alumno("105", "", "B", "SOLO", "SIN TURNO", "PAZ", "");

    falta("101", {2026, 10, 5}, "MAT", 1);
    falta("101", {2026, 9, 20}, "ING", 2);
    falta("101", {2026, 10, 6}, "LEN", 3, "J");
    falta("101", {2026, 10, 1}, "ING", 1);
    falta("101", {2026, 10, 7}, "MAT", 1, "R");
    falta("101", {2026, 10, 31}, "MAT", 1, "E");
    falta("101", {2026, 11, 1}, "LEN", 1);
    falta("102", {2026, 11, 2}, "MAT", 2);
    falta("103", {2026, 10, 5}, "MAT", 0, "R");
    falta("103", {2026, 10, 6}, "LEN", 0, "E");
    falta("104", {2026, 10, 10}, "FIS", 5);
    falta("201", {2026, 10, 8}, "MAT", 4);
    falta("105", {2026, 10, 9}, "MAT", 2);
  }

  // `baja`: the reason of a pupil who has left (BAJA), empty while he attends.
  void alumno(const QString& exped, const QString& turno, const QString& grupo,
              const QString& a1, const QString& a2, const QString& nombre,
              const QString& padres, const QString& baja = {}) {
    const QString tncg = turno + QStringLiteral("ESO2") + grupo;
    row("ALUMNOS", {{"EXPED", exped},
                    {"TURNO", turno},
                    {"NIVEL", "ESO"},
                    {"CURSO", "2"},
                    {"GRUPO", grupo},
                    {"APELLIDO1", a1},
                    {"APELLIDO2", a2},
                    {"NOMBRE", nombre},
                    {"CORREONOM", padres},
                    {"DIRECCION", "CALLE MAYOR"},
                    {"NUM_VIA", "7"},
                    {"CP", "45001"},
                    {"LOCALIDAD", "TOLEDO"},
                    {"TNCG", tncg},
                    {"AAN", a1 + ' ' + a2 + ' ' + nombre},
                    {"TNCGAAN", tncg + a1 + a2 + nombre},
                    {"BAJA", baja}});
  }

  // A FALTASA row; `marca` "R", "E" or "J" sets that mark.
  void falta(const QString& exped, const QDate& dia, const QString& asig, int periodos,
             const QString& marca = {}) {
    row("FALTASA", {{"EXPED", exped},
                    {"DIA", dia},
                    {"EXPEDDIA", tav::absences::ClaveExpedDia(exped, dia)},
                    {"ASIG", asig},
                    {"FALTA", periodos},
                    {"RETRASO", marca == "R"},
                    {"EXPULSION", marca == "E"},
                    {"JUSTIFICAD", marca == "J"}});
  }

  QList<QVariantMap> temporal(const QString& tabla) const {
    return rows(tabla, FolderKind::Workstation);
  }

  // One work-table line as "field=value|field=value", numbers without decimals.
  static QString linea(const QVariantMap& fila, const QStringList& campos) {
    QStringList out;
    for (const QString& c : campos) {
      const QVariant v = fila.value(c);
      out << c + '=' +
                 (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
    }
    return out.join('|');
  }
  QStringList lineas(const QString& tabla, const QStringList& campos) const {
    QStringList out;
    for (const QVariantMap& f : temporal(tabla)) out << linea(f, campos);
    return out;
  }

  // The template laid out over the work tables as the listings window would print it, kept as
  // <build>/screenshots/<name>.pdf for looking at, and its text as pdftotext reads it.
  QString imprimir(const QString& plantilla) const {
    const auto doc = tav::common::GeneraInforme(p, p.PathPrograma + plantilla);
    const QString dir = tavtest::binaryDir() + "/screenshots";
    QDir().mkpath(dir);
    tav::report::exportPdf(doc, dir + '/' + QFileInfo(plantilla).completeBaseName() + ".pdf");
    return informetest::textoPdf(doc);
  }

  // The built templates named, into the program folder.
  void copiarPlantillas(const QStringList& nombres) const {
    for (const QString& n : nombres) {
      QFile::remove(p.PathPrograma + n);
      ASSERT_TRUE(QFile::copy(tavtest::kProgramaConstruido + '/' + n, p.PathPrograma + n)) << n.toStdString();
    }
  }
};

}  // namespace cartastest
