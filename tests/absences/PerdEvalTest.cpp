// Loss of the right to evaluation: who loses it and in what (equal to the limit keeps it), what
// counts towards the limit, the refusals, the grid's colours, and the listing and the letters.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "TablasFaltasFixture.h"
#include "absences/PerdEval.h"
#include "absences/TListFal4Form.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/GridModel.h"

namespace {

using namespace tav::absences;

// Group D ESO 2 A. Limits: MAT 8, ING 5, LEN 0 (none); XYZ has no study-plan row nor name.
class PerdidaDerecho : public cartastest::EscuelaFaltas {
 protected:
  // The inherited SetUp is not called, so any rows it would add are absent; the tests rely on the
  // rows written here and on their own.
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "FALTASA", "ASIGCUR", "ASIGNOM", "NIVELES",
                          "NIVCUR", "CENTRO", "PROFESOR"})
      create(t);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}, {"CIUDAD", "TOLEDO"}});
    row("NIVELES", {{"NIVELES", "ESO"}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "2"}});
    // The first element spells out std::pair so that the type of the braced ones after it can be
    // deduced. NIVCURASIG joins level, course and subject, as in ESO2MAT.
    for (const auto& [asig, max] : {std::pair{"MAT", 8}, {"ING", 5}, {"LEN", 0}})
      row("ASIGCUR", {{"CODASIG", asig}, {"NIVCURASIG", QStringLiteral("ESO2") + asig},
                      {"NIV_CUR", "ESO2"}, {"MAXFALT", max}});
    for (const auto& [cod, nombre] : {std::pair{"MAT", "Matemáticas"}, {"ING", "Inglés"},
                                      {"LEN", "Lengua Castellana y Literatura"}})
      row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", nombre}});
  }

  // Shift, level and course are fixed and only the group varies, so TNCG must stay in step with
  // the separate columns: group B gives DESO2B. A non-empty baja marks the pupil as withdrawn.
  void alumno(const QString& exped, const QString& apellido, const QStringList& asignaturas,
              const QString& grupo = "A", const QString& baja = {}) {
    row("ALUMNOS", {{"EXPED", exped}, {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "2"},
                    {"GRUPO", grupo}, {"APELLIDO1", apellido}, {"APELLIDO2", "RUIZ"},
                    {"NOMBRE", "ANA"}, {"BAJA", baja}, {"TNCG", "DESO2" + grupo}});
    for (const QString& a : asignaturas) row("ALUMASG", {{"EXPED", exped}, {"ASIG", a}});
  }

  // The school of the tests: each pupil's rows and what they come to.
  void escuela() {
    const QStringList todas = {"MAT", "ING", "LEN", "XYZ"};
    alumno("001", "ALBA", todas);
    // 5 periods here and 3 in May make 8, exactly the MAT limit.
    falta("001", {2026, 10, 1}, "MAT", 5);
    falta("001", {2027, 5, 2}, "MAT", 3);  // the whole year counts
    alumno("002", "BLASCO", todas);
    falta("002", {2026, 10, 1}, "MAT", 4);
    falta("002", {2026, 10, 2}, "MAT", 5);
    alumno("003", "CANO", todas);
    falta("003", {2026, 10, 1}, "LEN", 20);  // no limit
    falta("003", {2026, 10, 2}, "XYZ", 30);  // no study-plan row
    alumno("004", "DÍAZ", todas);
    // The 10 justified periods would pass the limit of 8 by themselves; leaving them out brings
    // this pupil down to 2.
    falta("004", {2026, 10, 1}, "MAT", 10, "J");
    falta("004", {2026, 10, 2}, "MAT", 2);
    alumno("005", "ESTEBAN", todas);
    falta("005", {2026, 10, 1}, "MAT", 7);
    falta("005", {2026, 10, 2}, "MAT", 2, "E");  // an expulsion counts its periods
    // A row of 0 periods adds nothing, so ING comes to 0 + 6 = 6 against a limit of 5.
    falta("005", {2026, 10, 3}, "ING", 0);
    falta("005", {2026, 10, 4}, "ING", 6, "R");
    alumno("006", "FUENTES", todas);
    // His only absence is justified, so nothing is left to count and he gets no row in the result.
    falta("006", {2026, 10, 1}, "MAT", 12, "J");
    // REL is taken by this pupil alone, which shows that a withdrawn pupil adds no column to the
    // count.
    alumno("007", "GIL", {"MAT", "REL"}, "A", "TRAS");  // withdrawn
    falta("007", {2026, 10, 1}, "MAT", 30);
    alumno("008", "HIDALGO", todas, "B");
    falta("008", {2026, 10, 1}, "MAT", 30);
    alumno("009", "IBÁÑEZ", {"MAT"});
    falta("009", {2026, 10, 1}, "FRA", 9);  // a subject nobody in the group takes
  }

  ResultadoPerdida contar(const QString& grupo = "A") {
    return ContarPerdidas(p, {"D", "ESO", "2", grupo});
  }
};

TEST_F(PerdidaDerecho, OnlyPeriodsAboveTheLimitLoseTheRight) {
  escuela();
  const ResultadoPerdida r = contar();
  ASSERT_TRUE(r.hecho()) << r.mensaje.toStdString();
  // The position in this list is the n of CAMPOn and MF_CAMPOn: ING is 0, LEN 1, MAT 2 and XYZ 3.
  // The limits below follow the same order, with 0 both for a limit of none and for a missing
  // study-plan row.
  EXPECT_EQ(r.asignaturas, (QStringList{"ING", "LEN", "MAT", "XYZ"}));  // REL: withdrawn only
  EXPECT_EQ(r.limites, (QVector<int>{5, 0, 8, 0}));
  // Pupils 001 to 006 and 009 are counted, with or without a row of their own; 007 is withdrawn
  // and 008 is in group B.
  EXPECT_EQ(r.alumnos, 7);

  // exped -> CAMPO0..3 (ING, LEN, MAT, XYZ), MF_CAMPO0..3, TOTAL, PERDIDA
  struct Caso {
    const char* exped;
    QList<double> periodos;
    // A limit is filled in only where the pupil has counted periods: 001 has none in ING, so that
    // column holds 0 and not 5.
    QList<int> limites;
    // The total adds up every column, even those without a limit: 20 + 30 = 50 for 003, who still
    // loses nothing.
    double total;
    bool perdida;
  };
  const Caso casos[] = {
      {"001", {0, 0, 8, 0}, {0, 0, 8, 0}, 8, false},    // equal to the limit keeps it
      {"002", {0, 0, 9, 0}, {0, 0, 8, 0}, 9, true},     // one above loses it
      {"003", {0, 20, 0, 30}, {0, 0, 0, 0}, 50, false},  // no limit, however many
      {"004", {0, 0, 2, 0}, {0, 0, 8, 0}, 2, false},    // justified periods never count
      {"005", {6, 0, 9, 0}, {5, 0, 8, 0}, 15, true},    // lateness and expulsion count
  };
  const auto filas = temporal(kTempLFa3);
  ASSERT_EQ(filas.size(), std::size(casos));  // 006, 007, 008, 009: no row
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exped);
    // Rows are looked up by record number, so their order in the table is not part of what is
    // tested.
    const auto fila = std::find_if(filas.begin(), filas.end(),
                                   [&](const QVariantMap& f) { return f["EXPED"] == c.exped; });
    ASSERT_NE(fila, filas.end());
    for (int n = 0; n < 4; ++n) {
      EXPECT_EQ((*fila)["CAMPO" + QString::number(n)].toDouble(), c.periodos[n]) << n;
      EXPECT_EQ((*fila)["MF_CAMPO" + QString::number(n)].toInt(), c.limites[n]) << n;
    }
    EXPECT_EQ((*fila)["TOTAL"].toDouble(), c.total);
    EXPECT_EQ((*fila)["PERDIDA"].toBool(), c.perdida);
  }
  EXPECT_FALSE(PierdeDerecho(8, 8));
  EXPECT_TRUE(PierdeDerecho(9, 8));
  EXPECT_FALSE(PierdeDerecho(99, 0));
  EXPECT_FALSE(PierdeDerecho(99, -1));
}

TEST_F(PerdidaDerecho, ACountThatCannotBeMadeSaysWhy) {
  // Group C has only a withdrawn pupil, so it is refused with the same message as group Z, which
  // has no pupils at all.
  alumno("101", "SOLO", {"MAT"}, "C", "TRAS");
  alumno("102", "SIN ASIGNATURAS", {}, "D");
  EXPECT_EQ(ContarPerdidas(p, {"D", "ESO", "2", ""}).mensaje, "Datos incompletos");
  EXPECT_EQ(ContarPerdidas(p, {"D", "", "2", "A"}).mensaje, "Datos incompletos");
  EXPECT_EQ(contar("C").mensaje, "No existen alumnos con tales condiciones");
  EXPECT_EQ(contar("Z").mensaje, "No existen alumnos con tales condiciones");
  EXPECT_EQ(contar("D").mensaje, "Los alumnos no tienen Asignaturas definidas");
  // None of the refused counts may leave a result table in the workstation folder.
  EXPECT_FALSE(QFileInfo::exists(path(kTempLFa3, FolderKind::Workstation)));
}

TEST_F(PerdidaDerecho, TheListingAndTheLettersNameTheSubjectsLost) {
  escuela();
  const ResultadoPerdida r = contar();
  // The return value is the number of pupils who lose the right, here 002 and 005.
  EXPECT_EQ(EscribirPerdidas(p, {"D", "ESO", "2", "A"}, r), 2);
  const auto grupo = temporal(kTempLF4a);
  ASSERT_EQ(grupo.size(), 1);
  // The group's single row carries the column headings; with four subjects, CAMPO4 stays empty.
  EXPECT_EQ(lineas(kTempLF4a, {"TURNO", "NIVEL", "CURSO", "GRUPO", "CAMPO0", "CAMPO3", "CAMPO4"}),
            QStringList{"TURNO=D|NIVEL=ESO|CURSO=2|GRUPO=A|CAMPO0=ING|CAMPO3=XYZ|CAMPO4="});
  EXPECT_EQ(lineas(kTempLF4b, {"EXPED", "TOTAL", "PERDIDA", "PERD_ASIG"}),
            (QStringList{"EXPED=002|TOTAL=9|PERDIDA=true|PERD_ASIG=Matemáticas (9 Faltas)",
                         "EXPED=005|TOTAL=15|PERDIDA=true|PERD_ASIG=Inglés (6 Faltas), "
                         "Matemáticas (9 Faltas)"}));

  copiarPlantillas({"ListFal4.TLF", "PerdEval.TLF"});
  EXPECT_TRUE(informetest::enOrden(
      imprimir("ListFal4.TLF"),
      {"IES RIBERA DEL TAJO", "Pérdida del derecho a la evaluación continua", "Grupo: D ESO 2 A",
       "ING, LEN, MAT, XYZ", "BLASCO RUIZ, ANA", "9", "Matemáticas (9 Faltas)",
       "ESTEBAN RUIZ, ANA", "15", "Inglés (6 Faltas), Matemáticas (9 Faltas)",
       "Alumnos que pierden el derecho a la evaluación: 2"}));
  const QString cartas = imprimir("PerdEval.TLF");
  // The form feed between the two pupils checks that the second letter starts on a new page.
  EXPECT_TRUE(informetest::enOrden(
      cartas, {"Asunto: Pérdida del derecho a la evaluación continua", "BLASCO RUIZ, ANA",
               "Matemáticas (9 Faltas)", "\f", "ESTEBAN RUIZ, ANA",
               "Inglés (6 Faltas), Matemáticas (9 Faltas)"}));
  // ALBA is exactly at the limit, so she must get no letter.
  EXPECT_FALSE(cartas.contains("ALBA"));
}

TEST_F(PerdidaDerecho, TheGridShowsTheCountInRedWhereTheRightIsLost) {
  escuela();
  alumno("010", "JUAN", {"MAT"}, "C", "TRAS");  // a withdrawn pupil still brings his group
  TListFal4Form f(p);
  EXPECT_FALSE(f.RecuentosDBGrid->isVisibleTo(&f));
  f.TurnoEdit->setText("D");
  f.ComboBoxNiveles->setCurrentText("ESO");
  f.CursoBoxEdit->setCurrentText("2");
  QStringList grupos;
  for (int i = 0; i < f.GrupoBoxEdit->count(); ++i) grupos << f.GrupoBoxEdit->itemText(i);
  EXPECT_EQ(grupos, (QStringList{"A", "B", "C"}));
  f.GrupoBoxEdit->setCurrentText("A");
  f.Contar();
  ASSERT_TRUE(f.RecuentosDBGrid->isVisibleTo(&f));
  EXPECT_TRUE(f.BotonImprimirListado->isEnabled());

  // The colour handler is called directly for each cell, so the check does not depend on the grid
  // being painted.
  const auto* ds = f.wwEstad1Tabla.get();
  QStringList rojos;
  for (int fila = 0; fila < ds->rowCount(); ++fila)
    for (const auto& c : f.RecuentosDBGrid->columns()) {
      // A fresh style for each cell keeps the red of one from carrying over to the next.
      tav::ui::CellStyle estilo;
      f.RecuentosDBGridCalcCellColors(tav::ui::GridRow(*ds, fila), c, estilo);
      if (estilo.foreground == QColor(Qt::red))
        rojos << ds->valueAt(fila, ds->field("NOMBRE")->index()).toString().section(' ', 0, 0) +
                     ':' + c.field;
    }
  // Only the name and the subjects above their limit turn red: CAMPO2 is MAT and CAMPO0 is ING.
  // TOTAL keeps its colour.
  EXPECT_EQ(rojos, (QStringList{"BLASCO:NOMBRE", "BLASCO:CAMPO2", "ESTEBAN:NOMBRE",
                                "ESTEBAN:CAMPO0", "ESTEBAN:CAMPO2"}));

  f.BotonImprimirCartas->click();
  EXPECT_EQ(servicios.informes, QStringList{"PerdEval.TLF"});
  f.show();
  uitest::saveScreenshot(&f, "TListFal4Form");

  // A count that stops at a message hides the grid again.
  f.GrupoBoxEdit->setCurrentText("C");
  f.Contar();
  EXPECT_FALSE(f.RecuentosDBGrid->isVisibleTo(&f));
  EXPECT_FALSE(f.BotonImprimirListado->isEnabled());
  EXPECT_EQ(messages().last(), "No existen alumnos con tales condiciones");

  // A group where nobody lost the right: nothing is printed, and the user is told.
  alumno("011", "KANT", {"MAT"}, "E");
  // 3 periods are below the limit of 8, so the pupil gets a row in the count but loses nothing.
  falta("011", {2026, 10, 1}, "MAT", 3);
  // The course has not changed since group E was added, so its change handler is called by hand
  // before that group is chosen.
  f.CursoBoxEditChange();
  f.GrupoBoxEdit->setCurrentText("E");
  f.Contar();
  EXPECT_EQ(f.wwEstad1Tabla->recordCount(), 1);
  // The letters printed earlier are still recorded, so the list is emptied for the next check to
  // speak of this click alone.
  servicios.informes.clear();
  f.BotonImprimirListado->click();
  EXPECT_TRUE(servicios.informes.isEmpty());
  EXPECT_EQ(messages().last(), "Ningún alumno del grupo ha perdido el derecho a la evaluación.");
}

}  // namespace
