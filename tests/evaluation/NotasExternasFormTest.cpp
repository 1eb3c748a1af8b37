// Grades from other schools: course rows and their subject rows stored and read back, and the
// rules that refuse a row or a grade code.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "EscuelaMedias.h"
#include "data/TableDataset.h"
#include "evaluation/NucleoNotas.h"
#include "evaluation/TNotasExternasForm.h"
#include "pupils/Pupils.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"

namespace {

using namespace tav::evaluation;
using formtest::rechazo;

class NotasExternas : public mediastest::EscuelaMedias {
 protected:
  void SetUp() override {
    EscuelaMedias::SetUp();
    create("FOTOS", FolderKind::Photos);
    create("OBSERVAC");
    row("COLEGIOS", {{"NOMBRE", "IES Río Ebro"}});
    alumno(kActual, "0001", "2", "ALBA");
    alumno(kActual, "0005", "2", "ESTÉVEZ");
    fila(kActual, "NOT_OUT", {{"EXPED", "0005"}, {"ANNO", 2024}, {"NIVEL", "BACH"},
                              {"CURSO", "1"}, {"EANC", "00052024BACH1"}});
    for (auto [asig, ord, ext] : {std::tuple{"MAT", "I", "7"}, {"LEN", "9", ""}})
      fila(kActual, "NOT_OUT2", {{"EXPED", "0005"}, {"EANC", "00052024BACH1"}, {"ASIG", asig},
                                 {"NOT_ORD", ord}, {"NOT_EXT", ext}});
  }

  std::unique_ptr<TNotasExternasForm> Abrir(const char* exped) {
    p.ExpedActual = exped;
    auto f = std::make_unique<TNotasExternasForm>(p);
    f->FormActivate();
    return f;
  }
};

TEST_F(NotasExternas, OpenedOnARecordsPupilReadsHisCoursesAndGrades) {
  auto f = Abrir("0005");
  // From the pupil record only that pupil: the searches and the navigator stay off.
  EXPECT_FALSE(f->BotonBuscar->isEnabled());
  EXPECT_FALSE(f->wwDBNavigator1->isEnabled());
  EXPECT_EQ(f->LabelNombre->text(), "ESTÉVEZ SOTO, ANA");
  ASSERT_EQ(f->NotasExternas1->recordCount(), 1);
  EXPECT_EQ(f->NotasExternas2->recordCount(), 2);
  EXPECT_EQ(f->Asignaturas(), QStringList({"MAT", "LEN", "HIS", "RE", "EF", "FIL"}));
  // Grade cells show the scale's abbreviation; the subject name comes from ASIGNOM.
  f->NotasExternas2->first();
  const auto* modelo = f->wwDBGrid1->model();
  EXPECT_EQ(modelo->index(0, 1).data().toString(), "Asignatura MAT");
  EXPECT_EQ(modelo->index(0, 2).data().toString(), "NI");
  EXPECT_EQ(modelo->index(0, 3).data().toString(), "N7");
  f->show();
  uitest::saveScreenshot(f.get(), "NotasExternasForm");
}

// Opened from the menu: a cancelled name search with nobody in the shared context shows nobody;
// later a cancelled search leaves the pupil shown with his courses, though the last search found
// another one.
TEST_F(NotasExternas, ACancelledNameSearchLeavesThePupilShownOrNobody) {
  p.ExpedActual.clear();
  auto f = std::make_unique<TNotasExternasForm>(p);
  f->Navegador().MostrarDialogo = [](QDialog&) { return int(QDialog::Rejected); };
  f->FormActivate();
  EXPECT_FALSE(f->SinAlumnoLabel->isHidden());
  EXPECT_TRUE(f->PanelAlumno->isHidden());

  f->Navegador().MostrarDialogo = [this](QDialog&) {
    p.Apellido1Buscado = "ALBA";
    return int(QDialog::Accepted);
  };
  f->BotonBuscarPorNombre->click();
  ASSERT_EQ(f->LabelNombre->text(), "ALBA SOTO, ANA");
  EXPECT_TRUE(f->SinAlumnoLabel->isHidden());
  f->wwDBNavigator1->click(tav::ui::NavButton::Next);
  ASSERT_EQ(f->LabelNombre->text(), "ESTÉVEZ SOTO, ANA");

  f->Navegador().MostrarDialogo = [](QDialog&) { return int(QDialog::Rejected); };
  f->BotonBuscarPorNombre->click();
  EXPECT_EQ(f->LabelNombre->text(), "ESTÉVEZ SOTO, ANA");
  EXPECT_FALSE(f->PanelAlumno->isHidden());
  EXPECT_EQ(f->NotasExternas1->recordCount(), 1);
}

TEST_F(NotasExternas, StoresACourseAndItsGradesUnderTheRules) {
  auto f = Abrir("0001");
  auto& cursos = *f->NotasExternas1;
  auto& notas = *f->NotasExternas2;
  EXPECT_TRUE(cursos.isEmpty());

  // A new course proposes the previous school year and the pupil shown.
  cursos.append();
  EXPECT_EQ(cursos.field("ANNO")->value().toInt(), kActual - 1);
  EXPECT_EQ(cursos.field("EXPED")->asString().trimmed(), "0001");
  EXPECT_EQ(rechazo([&] { cursos.post(); }), kCursoObligado);
  // A level without the course typed empties it; its courses are offered.
  cursos.field("CURSO")->setValue("3");
  cursos.field("NIVEL")->setValue("BACH");
  EXPECT_EQ(f->Cursos(), QStringList({"1", "2"}));
  EXPECT_TRUE(cursos.field("CURSO")->asString().trimmed().isEmpty());
  cursos.field("CURSO")->setValue("1");
  cursos.field("CENTRO")->setValue("IES Río Ebro");
  cursos.post();
  EXPECT_EQ(cursos.field("EANC")->asString().trimmed(), "00012024BACH1");

  // Subject rows: a subject is required; codes are tested against the type-1 scale.
  notas.append();
  EXPECT_EQ(notas.field("EANC")->asString().trimmed(), "00012024BACH1");
  EXPECT_EQ(rechazo([&] { notas.post(); }), kSinAsignatura);
  notas.field("ASIG")->setValue("MAT");
  EXPECT_EQ(rechazo([&] { notas.field("NOT_ORD")->setValue("X"); }), kCodigoNoValido);
  notas.field("NOT_ORD")->setValue("I");
  notas.field("NOT_EXT")->setValue("7");  // failed in the ordinary call: accepted
  notas.post();
  notas.append();
  notas.field("ASIG")->setValue("LEN");
  notas.field("NOT_EXT")->setValue("6");  // no ordinary grade: accepted
  notas.field("NOT_EXT")->setValue("");
  notas.field("NOT_ORD")->setValue("9");
  EXPECT_EQ(rechazo([&] { notas.field("NOT_EXT")->setValue("5"); }), kAprobadaOrdinaria);
  notas.post();

  // A course with subjects is not deleted.
  EXPECT_EQ(rechazo([&] { cursos.remove(); }), kCursoConNotas);

  // Nor does it move to another year, level or course, which would leave its subjects behind.
  cursos.edit();
  cursos.field("ANNO")->setValue(2023);
  EXPECT_EQ(rechazo([&] { cursos.post(); }), kCursoConNotasNoCambia);
  cursos.cancel();
  EXPECT_EQ(notas.recordCount(), 2);

  // A second row of the same year, level and course would share the subjects: refused.
  cursos.append();
  cursos.field("NIVEL")->setValue("BACH");
  cursos.field("CURSO")->setValue("1");
  EXPECT_EQ(rechazo([&] { cursos.post(); }), kCursoRepetido);
  cursos.cancel();
  EXPECT_EQ(column("NOT_OUT", "EANC").filter("0001").size(), 1);

  // A level whose scale has no type-1 codes takes any code.
  cursos.append();
  cursos.field("NIVEL")->setValue("ESO");
  cursos.field("CURSO")->setValue("4");
  cursos.post();
  notas.append();
  notas.field("ASIG")->setValue("MAT");
  EXPECT_EQ(rechazo([&] { notas.field("NOT_ORD")->setValue("Q"); }), "");

  // "Guardar" stores the row being typed and closes.
  f->BitBtn1->click();
  QStringList guardadas;
  for (const auto& r : rows("NOT_OUT2"))
    if (r.value("EXPED") == "0001")
      guardadas << r.value("EANC").toString() + ":" + r.value("ASIG").toString() + "=" +
                       r.value("NOT_ORD").toString() + "/" + r.value("NOT_EXT").toString();
  EXPECT_EQ(guardadas, QStringList({"00012024BACH1:MAT=I/7", "00012024BACH1:LEN=9/",
                                    "00012024ESO4:MAT=Q/"}));
  EXPECT_EQ(column("NOT_OUT", "EANC").filter("0001").size(), 2);
}

}  // namespace
