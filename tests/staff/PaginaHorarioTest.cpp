#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include "Instalacion.h"
#include "data/TableDataset.h"
#include "staff/PaginaHorario.h"
#include "ui/DbEdit.h"

namespace {

using tav::staff::ClaveDH;
using tav::staff::PaginaHorario;

// AB teaches on a 5 × 4 grid: Monday's first hour a lesson, its second a guard, the rest free;
// AB1 (a code that begins with AB) has a timetable of its own; CD has none.
class Pagina : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"CLASPROF", "PROFASIG", "PROFESOR", "ASIGNOM", "NIVELES", "GR_HORAS"})
      create(t);
    for (const char* c : {"AB", "AB1", "CD"}) row("PROFESOR", {{"CLAVE", c}, {"NOMBRE", c}});
    row("ASIGNOM", {{"COD", "MAT"}, {"ASIGNATURA", "MATEMÁTICAS"}});
    row("NIVELES", {{"NIVELES", "ESO"}, {"DESCRIPCIO", "SECUNDARIA"}});
    for (int d = 1; d <= 5; ++d)
      for (int h = 1; h <= 4; ++h) {
        QVariantMap m{{"CLAVE", "AB"}, {"CLAVEDH", ClaveDH("AB", d, h)}, {"SESIONES", 0.0}};
        if (d == 1 && h == 1)
          m.insert({{"ASIGNATURA", "MAT"},
                    {"NIVEL", "ESO"},
                    {"CURSO", "1"},
                    {"GRUPOS", "A,B"},
                    {"SESIONES", 1.0},
                    {"TIPO", "L"},
                    {"GRUPODOC", "DD"}});
        if (d == 1 && h == 2)
          m.insert({{"ASIGNATURA", "GUA"}, {"SESIONES", 1.0}, {"TIPO", "C"}, {"GRUPODOC", "G"}});
        row("CLASPROF", m);
      }
    row("CLASPROF", {{"CLAVE", "AB1"}, {"CLAVEDH", "AB1 1 1"}, {"ASIGNATURA", "OTRA"}});
    profesor = new tav::data::TableDataset(&p.Bases);
    profesor->setDatabaseName("TavDatos");
    profesor->setTableName("PROFESOR");
    profesor->setTagName("CLAVE");
    profesor->open();
  }
  void TearDown() override {
    pagina.reset();
    delete profesor;
  }
  PaginaHorario& abre() {
    pagina = std::make_unique<PaginaHorario>(p, *profesor);
    pagina->resize(1100, 300);
    return *pagina;
  }
  QColor color(int dia, int hora) {
    QWidget* w = pagina->Panel(dia, hora);
    return w ? QColor(w->grab().toImage().pixel(108, 27)) : QColor();
  }
  QMap<QString, QVariantMap> celdas() {
    QMap<QString, QVariantMap> m;
    for (const auto& r : rows("CLASPROF")) m[r["CLAVEDH"].toString()] = r;
    return m;
  }
  tav::data::TableDataset* profesor = nullptr;
  std::unique_ptr<PaginaHorario> pagina;
};

TEST_F(Pagina, TheGridShowsTheTeachersWeekColouredByType) {
  auto& f = abre();
  EXPECT_EQ(f.Tamano().Dias, 5);
  EXPECT_EQ(f.Tamano().Horas, 4);
  // Only AB's twenty rows, not those of AB1.
  EXPECT_EQ(f.TablaClasesProf().recordCount(), 20);
  EXPECT_EQ(color(1, 1), QColor(Qt::red));
  EXPECT_EQ(color(1, 2), QColor(Qt::blue));
  EXPECT_EQ(color(2, 1), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(f.Panel(6, 1), nullptr);
  QStringList textos;
  for (auto* l : f.Panel(1, 1)->findChildren<QLabel*>()) textos << l->text();
  EXPECT_EQ(textos, QStringList({"ESO", "1", "MAT", "1", "A,B"}));
  EXPECT_FALSE(f.BPegarSesion->isEnabled());
  uitest::saveScreenshot(&f, "PaginaHorario");
}

TEST_F(Pagina, CutAndPasteMoveACellKeepingTheTargetsDayAndHour) {
  auto& f = abre();
  ASSERT_TRUE(f.SeleccionaCelda(1, 1));
  f.BCortarSesion->click();
  EXPECT_TRUE(f.BPegarSesion->isEnabled());
  ASSERT_TRUE(f.SeleccionaCelda(3, 4));
  f.BPegarSesion->click();
  const auto c = celdas();
  EXPECT_EQ(c["AB 1 1"]["ASIGNATURA"].toString(), "");
  EXPECT_EQ(c["AB 1 1"]["SESIONES"].toDouble(), 0);
  EXPECT_EQ(c["AB 3 4"]["ASIGNATURA"], "MAT");
  EXPECT_EQ(c["AB 3 4"]["GRUPOS"], "A,B");
  EXPECT_EQ(c["AB 3 4"]["CLAVE"], "AB");
  EXPECT_EQ(c.size(), 21);
  EXPECT_EQ(color(3, 4), QColor(Qt::red));
  // A new page starts with an empty clipboard and pasting disabled until the next copy.
  EXPECT_EQ(f.PortaPap.GRUPOS, "A,B");
  pagina.reset();
  auto& g = abre();
  EXPECT_FALSE(g.BPegarSesion->isEnabled());
  EXPECT_EQ(g.PortaPap.ASIGNATURA, "");
}

TEST_F(Pagina, TheHourButtonsAskAndReshapeEveryTimetable) {
  auto& f = abre();
  sink->answers << tav::ui::Button::Yes;
  f.BHoraMas->click();
  EXPECT_EQ(messages().value(0),
            "¿Está seguro de que quiere añadir una hora vacía en todos los horarios?");
  EXPECT_EQ(f.Tamano().Horas, 5);
  EXPECT_TRUE(celdas().contains("CD 5 5"));  // a teacher without rows gets the new hour too
  EXPECT_EQ(f.TablaClasesProf().recordCount(), 25);
  ASSERT_TRUE(f.SeleccionaCelda(2, 1));
  sink->answers << tav::ui::Button::Yes;
  f.BInsertaHora->click();
  EXPECT_EQ(celdas()["AB 1 2"]["ASIGNATURA"], "MAT");
  sink->answers << tav::ui::Button::Yes;
  ASSERT_TRUE(f.SeleccionaCelda(1, 1));
  f.BHoraMenos->click();
  EXPECT_EQ(celdas()["AB 1 1"]["ASIGNATURA"], "MAT");
  EXPECT_EQ(f.Tamano().Horas, 5);
  EXPECT_EQ(color(1, 1), QColor(Qt::red));
  f.BHoraMenos->click();  // Enter: "No"
  EXPECT_EQ(sink->messages.last().defaultButton, tav::ui::Button::No);
  EXPECT_EQ(f.Tamano().Horas, 5);
}

TEST_F(Pagina, ANewTeacherGetsAnEmptyTimetableOnce) {
  auto& f = abre();
  ASSERT_TRUE(profesor->findKey("CD"));
  f.CreaHorarioVacio();
  EXPECT_EQ(f.TablaClasesProf().recordCount(), 20);
  f.CreaHorarioVacio();
  EXPECT_EQ(celdas().size(), 20 + 1 + 20);
}

TEST_F(Pagina, TheCellDialogEditsTheSelectedCell) {
  auto& f = abre();
  ASSERT_TRUE(f.SeleccionaCelda(2, 3));
  QString titulo;
  f.AlAbrirDialogo = [&](QDialog& d) {
    titulo = d.windowTitle();
    const auto edits = d.findChildren<tav::ui::DbEdit*>();
    ASSERT_GE(edits.size(), 3);
    edits[2]->setText("B12");  // Turno, Curso, Aula: typed
    emit edits[2]->textEdited("B12");
    QMetaObject::invokeMethod(
        &d, [&d] { d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); },
        Qt::QueuedConnection);
  };
  f.BEditarSesion->click();
  EXPECT_EQ(titulo, "Editar Periodo");
  EXPECT_EQ(celdas()["AB 2 3"]["AULA"], "B12");
}

TEST_F(Pagina, TheSubstituteButtonNeedsAnActiveSubstituteAndTheTeacherReplaced) {
  auto& f = abre();
  ASSERT_TRUE(profesor->findKey("CD"));
  f.ImportarHorarioSustituto();  // a titular: nothing happens
  EXPECT_TRUE(messages().isEmpty());
  profesor->edit();
  profesor->field("TITULAR_SUST")->setValue("S");
  profesor->field("ALTA_BAJA")->setValue("A");
  f.ImportarHorarioSustituto();
  EXPECT_EQ(messages().value(0), "¡INDIQUE EL PROFESOR SUSTITUIDO!");
  profesor->edit();
  profesor->field("SUST_A")->setValue("AB");
  f.ImportarHorarioSustituto();
  EXPECT_EQ(celdas()["CD 1 1"]["ASIGNATURA"], "MAT");
  EXPECT_EQ(f.TablaClasesProf().recordCount(), 20);
}

TEST_F(Pagina, ReadOnlyDisablesTheWritingButtons) {
  auto& f = abre();
  f.SoloLectura(true);
  for (QPushButton* b : {f.BHoraMas, f.BInsertaHora, f.BHoraMenos, f.BCortarSesion, f.BPegarSesion})
    EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
  EXPECT_TRUE(f.TablaClasesProf().isReadOnly());
  EXPECT_EQ(f.TablaClasesProf().recordCount(), 20);
}

}  // namespace
