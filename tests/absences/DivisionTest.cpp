// Subject divisions: the recount from the pupils' subject rows (groups joined and sorted, the
// teacher kept, divisions nobody takes deleted, withdrawn pupils and rows without a division
// left out), the filter of the boxes, and the printed list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "TablasFaltasFixture.h"
#include "absences/Divisiones.h"
#include "absences/TDivisionesForm.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"

namespace {

using namespace tav::absences;

class Divisiones : public cartastest::EscuelaFaltas {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "DIVISIO", "NIVELES", "NIVCUR", "PROFESOR",
                          "CENTRO", "ASIGNOM"})
      create(t);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}});
    for (const char* n : {"BACH", "ESO"}) row("NIVELES", {{"NIVELES", n}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "3"}});
    row("NIVCUR", {{"NIVEL", "BACH"}, {"CURSO", "1"}});
    row("ASIGNOM", {{"COD", "MAT"}, {"ASIGNATURA", "Matemáticas"}});
    row("PROFESOR", {{"CLAVE", "P01"}, {"NOMBRE", "PEDRO SALINAS"}});
    row("PROFESOR", {{"CLAVE", "P02"}, {"NOMBRE", "ANA LUNA"}});
  }
  void alumno(const QString& exped, const QString& nivel, const QString& curso,
              const QString& grupo, const QList<std::pair<QString, QString>>& asignaturas,
              const QString& baja = {}) {
    row("ALUMNOS", {{"EXPED", exped}, {"TURNO", "D"}, {"NIVEL", nivel}, {"CURSO", curso},
                    {"GRUPO", grupo}, {"BAJA", baja}});
    for (const auto& [asig, div] : asignaturas)
      row("ALUMASG", {{"EXPED", exped}, {"ASIG", asig}, {"DIV", div}});
  }
  std::unique_ptr<tav::data::TableDataset> divisio() {
    return std::unique_ptr<tav::data::TableDataset>(tav::data::TableDataset::openOn(
        &p.Bases, nullptr, tav::data::kTavDatos, "DIVISIO", "TNCAD"));
  }
  QStringList tabla() const {
    QStringList out;
    for (const auto& f : rows("DIVISIO"))
      out << QStringList{f["TNCAD"].toString(), f["GRUPOS"].toString(), f["PROF"].toString(),
                         f["TNC"].toString(), f["TNCA"].toString()}
                 .join('|');
    out.sort();
    return out;
  }
};

TEST_F(Divisiones, TheRecountFollowsThePupilsSubjectRows) {
  // An earlier recount left these: one still taken (its teacher stays, and group 1A, which no
  // pupil now brings, stays listed), one nobody takes any more (deleted with its teacher).
  row("DIVISIO", {{"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "3"}, {"ASIG", "MAT"}, {"DIV", "1"},
                  {"GRUPOS", "1A"}, {"PROF", "P01"}, {"TNC", "DESO3"}, {"TNCA", "DESO3MAT"},
                  {"TNCAD", "DESO3MAT1"}, {"OK", true}});
  row("DIVISIO", {{"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "3"}, {"ASIG", "FRA"}, {"DIV", "2"},
                  {"GRUPOS", "B"}, {"PROF", "P02"}, {"TNC", "DESO3"}, {"TNCA", "DESO3FRA"},
                  {"TNCAD", "DESO3FRA2"}, {"OK", true}});
  alumno("001", "ESO", "3", "C", {{"MAT", "1"}, {"ING", "#"}, {"LEN", ""}, {"REL", "2"}});
  alumno("002", "ESO", "3", "A", {{"MAT", "1"}, {"REL", "2"}});  // "A" is inside "1A"
  alumno("003", "ESO", "3", "B", {{"REL", "2"}});
  alumno("004", "ESO", "3", "D", {{"MAT", "1"}, {"FRA", "2"}}, "TRAS");  // withdrawn
  alumno("005", "BACH", "1", "A", {{"FIL", "X"}});

  auto ds = divisio();
  RecuentoDivisiones(p, *ds);
  EXPECT_EQ(tabla(), (QStringList{"DBACH1FILX|A||DBACH1|DBACH1FIL",
                                  "DESO3MAT1|1A,C|P01|DESO3|DESO3MAT",
                                  "DESO3REL2|A,B,C||DESO3|DESO3REL"}));
  // Nothing changed: a second recount leaves the table as it is.
  RecuentoDivisiones(p, *ds);
  EXPECT_EQ(tabla().size(), 3);
  EXPECT_EQ(tabla()[1], "DESO3MAT1|1A,C|P01|DESO3|DESO3MAT");
}

TEST_F(Divisiones, ATeacherChosenInTheGridIsKeptByARecountOrASave) {
  alumno("001", "ESO", "3", "A", {{"MAT", "1"}});
  alumno("002", "ESO", "3", "B", {{"MAT", "2"}});
  TDivisionesForm f(p);
  f.show();
  f.BotonContar->click();
  ASSERT_EQ(f.Divisiones->recordCount(), 2);
  // The teacher picked in the grid, its list still open, when the next button is pressed.
  auto elegir = [&](int fila, const char* nombre) {
    const QModelIndex celda = f.DivisionesDBGrid->model()->index(fila, 6);
    f.DivisionesDBGrid->setCurrentIndex(celda);
    f.DivisionesDBGrid->edit(celda);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // an earlier list gone
    auto* lista = f.DivisionesDBGrid->findChild<QComboBox*>();
    ASSERT_NE(lista, nullptr);
    lista->setCurrentIndex(lista->findText(nombre));
  };
  elegir(0, "ANA LUNA");
  f.BotonContar->click();
  elegir(1, "PEDRO SALINAS");
  f.BotonGuardar->click();
  EXPECT_EQ(tabla(), (QStringList{"DESO3MAT1|A|P02|DESO3|DESO3MAT",
                                  "DESO3MAT2|B|P01|DESO3|DESO3MAT"}));
}

TEST_F(Divisiones, TheBoxesFilterTheRowsAndTheListHasEveryCourse) {
  alumno("001", "ESO", "3", "A", {{"MAT", "1"}, {"MAT", "1"}});
  alumno("002", "ESO", "3", "B", {{"MAT", "2"}});
  alumno("005", "BACH", "1", "A", {{"FIL", "X"}});
  TDivisionesForm f(p);
  EXPECT_EQ(f.windowTitle(), "Divisiones en Asignaturas y Cursos");
  f.BotonImprimir->click();  // nothing counted yet: nothing to print
  EXPECT_TRUE(servicios.informes.isEmpty());
  EXPECT_EQ(messages(), QStringList{"No hay Divisiones que imprimir. Pulse 'Recalcular' para "
                                    "obtenerlas de las fichas de los alumnos."});
  f.BotonContar->click();
  EXPECT_EQ(f.Divisiones->recordCount(), 3);

  struct Caso {
    const char *turno, *nivel, *curso;
    int filas;
  };
  for (const Caso& c : {Caso{"", "", "", 3}, Caso{"D", "", "", 3}, Caso{"N", "", "", 0},
                        Caso{"", "ESO", "", 2}, Caso{"D", "ESO", "3", 2},
                        Caso{"", "BACH", "1", 1}}) {
    f.TurnoEdit->setText(c.turno);
    f.NivelBoxEdit->setCurrentIndex(f.NivelBoxEdit->findText(c.nivel));
    f.CursoBoxEdit->setCurrentIndex(f.CursoBoxEdit->findText(c.curso));
    EXPECT_EQ(f.Divisiones->recordCount(), c.filas) << c.turno << c.nivel << c.curso;
  }
  // A recount under a filter keeps it.
  f.BotonContar->click();
  EXPECT_EQ(f.Divisiones->recordCount(), 1);

  // The teacher is shown by name and stored by code.
  f.Divisiones->edit();
  f.Divisiones->field("PROF")->setValue("P02");
  f.BotonGuardar->click();
  EXPECT_EQ(rows("DIVISIO")[2]["PROF"], "P02");

  // The printed list: every course with divisions, also those the filter hides.
  f.BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"Division.TLP"});
  EXPECT_EQ(lineas(kTempDivi, {"TNC", "TURNO", "NIVEL", "CURSO"}),
            (QStringList{"TNC=DBACH1|TURNO=D|NIVEL=BACH|CURSO=1",
                         "TNC=DESO3|TURNO=D|NIVEL=ESO|CURSO=3"}));
  copiarPlantillas({"Division.TLP"});
  EXPECT_TRUE(informetest::enOrden(
      imprimir("Division.TLP"),
      {"Divisiones en Asignaturas y Cursos", "Turno D", "Nivel BACH", "Curso 1", "FIL", "X", "A",
       "ANA LUNA", "Nivel ESO", "Curso 3", "MAT - Matemáticas", "1", "A", "(sin asignar)",
       "MAT - Matemáticas", "2", "B", "Cursos con divisiones: 2"}));

  f.TurnoEdit->clear();
  f.NivelBoxEdit->setCurrentIndex(-1);
  f.resize(820, 480);
  f.show();
  uitest::saveScreenshot(&f, "TDivisionesForm");
}

}  // namespace
