// The group change through its form: a pupil found by the name search, his subjects paired, the
// list of what will be deleted, replaced and carried over shown in the question, then his grades
// and absences carried over row by row and his keys written by the key routine; a search that
// names nobody takes nobody; only the option changed leaves the keys.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "FormTestSupport.h"
#include "MatriculaDatos.h"
#include "common/TrabajoPendiente.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "pupils/matricula/MatriculaAlumnos.h"
#include "pupils/TBuscaNomAlumnoForm.h"
#include "pupils/matricula/TCambioDeGrupoForm.h"
#include "ui/MessageBox.h"

using namespace tav::pupils;
using matriculatest::Alumno;

namespace {

const QDate kDia1(2025, 10, 6), kDia2(2025, 10, 7);

// Ana (1001) in D ESO 1 A with MAT, ING, FR and LAT, grades and absences in them; another pupil
// (1002) whose rows must stay as they are.
struct Cambio : matriculatest::Curso {
  Cambio() {
    alumno({.exped = "1001", .ap1 = "GARCÍA", .ap2 = "LÓPEZ", .nombre = "ANA"});
    alumno({.exped = "1002", .ap1 = "RUIZ", .ap2 = "SOTO", .nombre = "LUIS"});
    asignaturas("1001", {"MAT", "ING", "FR", "LAT"});
    asignaturas("1002", {"MAT"});
    nota("1001", "MAT", "1", "5");
    nota("1001", "MAT", "2", "6");
    nota("1001", "ING", "1", "3");
    nota("1001", "ING", "2", "4");
    nota("1001", "FR", "1", "9");
    nota("1001", "LAT", "1", "7");
    nota("1002", "MAT", "1", "8");
    falta("1001", "MAT", kDia1, 2);
    falta("1001", "MAT", kDia2, 1);
    falta("1001", "ING", kDia1, 3);
    falta("1001", "FR", kDia1, 1);
    falta("1001", "LAT", kDia2, 1);
    falta("1002", "MAT", kDia1, 1);
  }
  std::unique_ptr<TCambioDeGrupoForm> form() {
    auto f = formtest::mostrar(new TCambioDeGrupoForm(p));
    f->MostrarDialogo = [this](QDialog& d) {
      auto& b = static_cast<TBuscaNomAlumnoForm&>(d);
      b.Apellido1Edit->setText(apellido1);
      b.Apellido2Edit->setText(apellido2);
      b.NombreEdit->setText(nombre);
      b.OKBtnClick();
      b.accept();
      return d.result();
    };
    return f;
  }
  // Pairs typed into the work table: current subject -> new one.
  static void empareja(TCambioDeGrupoForm& f, const QMap<QString, QString>& pares,
                       const QStringList& nuevas = {}) {
    auto& t = *f.Temporal;
    for (bool hay = t.first(); hay && !t.eof(); hay = t.next()) {
      const QString actual = t.field("ASIG_OLD")->asString().trimmed();
      if (!pares.contains(actual)) continue;
      t.edit();
      t.field("ASIG_NEW")->setValue(pares.value(actual));
      t.post();
    }
    for (const QString& n : nuevas) {
      t.append();
      t.field("ASIG_NEW")->setValue(n);
      t.field("DIV")->setValue("#");
      t.post();
    }
  }
  static void nuevaMatricula(TCambioDeGrupoForm& f, const QString& curso, const QString& grupo) {
    f.TurnoEdit->setText("D");
    f.NivelBoxEdit->setCurrentText("ESO");
    f.CursoBoxEdit->setCurrentText(curso);
    f.GrupoBoxEdit->setCurrentText(grupo);
    f.OpcionComboBox->setCurrentText("A");
  }
  QString apellido1 = "GARCÍA", apellido2 = "LÓPEZ", nombre = "ANA";
};

TEST(CambioDeGrupo, CarriesGradesAndAbsencesOverAfterListingWhatItWillDo) {
  Cambio k;
  k.alumno(
      {.exped = "1003", .ap1 = "DÍAZ", .ap2 = "GIL", .nombre = "EVA", .curso = "2", .grupo = "B"});
  const auto otro = std::make_tuple(k.filas("ALUMASG", "1002", {"ASIG"}),
                                    k.filas("ALUMNOT", "1002", {"ASIG", "NOT1"}),
                                    k.filas("FALTASA", "1002", {"ASIG", "FALTA"}));
  auto f = k.form();
  f->BotonBuscarPorNombreClick();
  ASSERT_EQ(f->Exped(), "1001");
  EXPECT_EQ(f->AlumnoLabel->text(), "1001  GARCÍA LÓPEZ, ANA");
  EXPECT_EQ(f->GrupoActual->text(), "A");
  EXPECT_EQ(f->Temporal->recordCount(), 4);
  Cambio::nuevaMatricula(*f, "2", "B");
  EXPECT_EQ(f->GrupoBoxEdit->currentText(), "B");  // a group this year's pupils have
  // MAT becomes MATB (not held), FR becomes ING (held), LAT has no partner, TEC is new.
  Cambio::empareja(*f, {{"MAT", "MATB"}, {"ING", "ING"}, {"FR", "ING"}}, {"TEC"});
  uitest::saveScreenshot(f.get(), "TCambioDeGrupoForm");
  k.sink->answers = {tav::ui::Button::Ok, tav::ui::Button::Ok};
  f->BotonCambiarClick();

  ASSERT_EQ(k.sink->messages.size(), 2);
  const QString pregunta = k.sink->messages[0].text;
  EXPECT_TRUE(pregunta.endsWith("¿Está seguro de querer cambiar al alumno de Grupo?"));
  // It deletes LAT with its grades: Enter does not.
  EXPECT_EQ(k.sink->messages[0].defaultButton, tav::ui::Button::Cancel);
  for (const char* linea :
       {"Pasa de DESO1A a DESO2B.", "MAT pasa a MATB con 2 notas y 2 filas de faltas.",
        "FR pasa a ING con 1 notas y 1 filas de faltas. Se sustituirán 1 notas de ING. Se "
        "sumarán las faltas de 1 días de ING.",
        "Se borrará LAT con 1 notas y 1 filas de faltas.", "Se añadirá TEC."})
    EXPECT_TRUE(pregunta.contains(QString::fromUtf8(linea))) << linea << "\n"
                                                             << pregunta.toStdString();
  EXPECT_EQ(k.sink->messages[1].text, "Proceso de transferencia concluido");

  EXPECT_EQ(k.filas("ALUMASG", "1001", {"ASIG", "DIV"}), (QStringList{"ING|", "MATB|", "TEC|#"}));
  // FR's grade of evaluation 1 replaced ING's; ING's evaluation 2 stays.
  EXPECT_EQ(k.filas("ALUMNOT", "1001", {"ASIG", "EXPEDEVAL", "NOT1"}),
            (QStringList{"ING|10011|9", "ING|10012|4", "MATB|10011|5", "MATB|10012|6"}));
  // FR's absence of day 1 merged into ING's (3 + 1).
  EXPECT_EQ(k.filas("FALTASA", "1001", {"ASIG", "DIA", "FALTA"}),
            (QStringList{"ING|2025-10-06|4", "MATB|2025-10-06|2", "MATB|2025-10-07|1"}));
  const QVariantMap ana = k.alumnoDe("1001");
  const auto claves =
      tav::common::ClavesAlumno::De({"D", "ESO", "2", "B", "GARCÍA", "LÓPEZ", "ANA"});
  EXPECT_EQ(ana["GRUPO"].toString(), "B");
  EXPECT_EQ(ana["TNCG"].toString(), claves.TNCG);
  EXPECT_EQ(ana["TNCGAAN"].toString(), claves.TNCGAAN);
  EXPECT_EQ(ana["AAN"].toString(), claves.AAN);
  EXPECT_EQ(otro, std::make_tuple(k.filas("ALUMASG", "1002", {"ASIG"}),
                                  k.filas("ALUMNOT", "1002", {"ASIG", "NOT1"}),
                                  k.filas("FALTASA", "1002", {"ASIG", "FALTA"})));
  EXPECT_TRUE(tav::common::TrabajosAbandonados(k.p.PathDatos).isEmpty());
}

TEST(CambioDeGrupo, NothingChangesWithoutAPupilFoundOrWithoutTheAnswerOk) {
  {
    SCOPED_TRACE("a search with nothing typed takes nobody, not the pupil that was current");
    Cambio k;
    k.apellido1 = k.apellido2 = k.nombre = "";
    auto f = k.form();
    f->BotonBuscarPorNombreClick();
    EXPECT_TRUE(f->Exped().isEmpty());
    EXPECT_FALSE(f->BotonCambiar->isVisible());
    f->BotonCambiarClick();
    EXPECT_EQ(k.alumnoDe("1001")["GRUPO"].toString(), "A");
    EXPECT_EQ(k.filas("ALUMASG", "1001", {"ASIG"}).size(), 4);
  }
  {
    SCOPED_TRACE("the question answered Cancel");
    Cambio k;
    auto f = k.form();
    f->BotonBuscarPorNombreClick();
    Cambio::nuevaMatricula(*f, "1", "A");
    k.sink->answers = {tav::ui::Button::Cancel};
    f->BotonCambiarClick();
    ASSERT_EQ(k.sink->messages.size(), 1);
    // Nothing paired: every current subject would go, and the question says so.
    EXPECT_TRUE(
        k.sink->messages[0].text.contains("Se borrará MAT con 2 notas y 2 filas de faltas."));
    EXPECT_EQ(k.filas("ALUMASG", "1001", {"ASIG"}).size(), 4);
    EXPECT_EQ(k.filas("ALUMNOT", "1001", {"ASIG"}).size(), 6);
  }
}

TEST(CambioDeGrupo, OnlyTheOptionChangedLeavesTheKeys) {
  Cambio k;
  const QVariantMap antes = k.alumnoDe("1001");
  CambiaDeGrupo(k.p, "1001", {"D", "ESO", "1", "A", "B"},
                {{"MAT", "MAT"}, {"ING", "ING"}, {"FR", "FR"}, {"LAT", "LAT"}});
  const QVariantMap despues = k.alumnoDe("1001");
  EXPECT_EQ(despues["OPCION"].toString(), "B");
  EXPECT_EQ(despues["TNCGAAN"], antes["TNCGAAN"]);
  EXPECT_EQ(k.filas("ALUMNOT", "1001", {"ASIG"}).size(), 6);
}

}  // namespace
