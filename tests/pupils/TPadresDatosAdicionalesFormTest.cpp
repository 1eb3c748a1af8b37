// The parents' extra data and the relative's data: finding the pupil's row, the parents' names as
// headings, copying the pupil's address to a parent, and saving or throwing away.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "FormTestSupport.h"
#include "data/TableDataset.h"
#include "pupils/ficha/TDatosFamiliarForm.h"
#include "pupils/ficha/TPadresDatosAdicionalesForm.h"
#include "ui/DbEdit.h"

using namespace tav::pupils;

namespace {

// Runs two dialogs against one ALUMNOS row, picked by p.ExpedActual, and checks what reaches the
// table. SetUp stores the rows; a test then shows a form, calls Activar to place it on the pupil,
// and changes fields through the buttons or the form's Alumnos dataset. The helpers alumno and
// campo read the table again rather than the form, so an edit still pending in the dataset is told
// apart from one that was saved.
class DatosAdicionales : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    create("ALUMNOS");
    create("VIASTIPO");
    row("VIASTIPO", {{"CODIGO", "CL"}, {"VIATIPO", "CALLE"}});
    row("VIASTIPO", {{"CODIGO", "AV"}, {"VIATIPO", "AVENIDA"}});
    // This row comes before pupil 12, so a form that simply used the first row would show up, and
    // it must come through a save unchanged.
    row("ALUMNOS", {{"EXPED", "3"}, {"NOMBRE", "OTRO"}});
    // The mother already has a different address and the father has none, so a copy to either one
    // is visible.
    row("ALUMNOS", {{"EXPED", "12"},
                    {"NOMBRE", "LUCÍA"},
                    {"NOMPADRE", "JUAN"},
                    {"APELLPADRE", "PÉREZ"},
                    {"NOMMADRE", "ANA"},
                    {"TIPOVIA", "CL"},
                    {"DIRECCION", "MAYOR"},
                    {"NUM_VIA", "7"},
                    {"VIVIENDA", "Portal"},
                    {"NUM_VIV", "2"},
                    {"PISO", "3"},
                    {"PUERTA", "B"},
                    {"URBA", "LOS PINOS"},
                    {"DISTRITO", "CENTRO"},
                    {"LOCALIDAD", "SORIA"},
                    {"CP", "42001"},
                    {"PROVINCIA", "SORIA"},
                    {"M_TIPOVIA", "AV"},
                    {"M_DIREC", "DEL PARQUE"},
                    {"M_LOCAL", "BURGOS"}});
    p.ExpedActual = "12";
  }
  // The pupil's row as "FIELD=value" texts, blank fields left out.
  QStringList alumno(const QString& exped = "12") const {
    QStringList out;
    for (const auto& r : rows("ALUMNOS")) {
      if (r["EXPED"] != exped) continue;
      for (auto it = r.begin(); it != r.end(); ++it)
        if (!it.value().toString().isEmpty()) out << it.key() + "=" + it.value().toString();
    }
    return out;
  }
  QString campo(const QString& nombre) const {
    // The "=" is part of the prefix so that a field whose name begins with another's is not
    // mistaken for it. For "TIPOVIA=CL", eight characters are cut and "CL" is left. A blank field
    // and an absent one both give an empty text.
    for (const QString& c : alumno())
      if (c.startsWith(nombre + "=")) return c.mid(nombre.size() + 1);
    return {};
  }
};

TEST_F(DatosAdicionales, LosRotulosLlevanLosNombresDeLosPadres) {
  struct Caso {
    const char *nomPadre, *apellPadre, *nomMadre, *apellMadre, *padre, *madre;
  };
  // A missing half of the name leaves no stray space, and a heading falls back to the fixed word
  // only when both halves are blank: with just "GIL", the mother's is "GIL".
  const Caso casos[] = {
      {"JUAN", "PÉREZ", "ANA", "", "JUAN PÉREZ", "ANA"},
      {"", "", "", "GIL", "Padre", "GIL"},
      {"", "", "", "", "Padre", "Madre"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.padre);
    // Each case needs its own pupil 12; a row left from an earlier case could be the one found.
    create("ALUMNOS");
    row("ALUMNOS", {{"EXPED", "12"},
                    {"NOMPADRE", c.nomPadre},
                    {"APELLPADRE", c.apellPadre},
                    {"NOMMADRE", c.nomMadre},
                    {"APELLMADRE", c.apellMadre}});
    auto f = formtest::mostrar(new TPadresDatosAdicionalesForm(p));
    ASSERT_TRUE(f->Activar());
    EXPECT_EQ(f->LabelPadre->text(), c.padre);
    EXPECT_EQ(f->LabelMadre->text(), c.madre);
  }
}

TEST_F(DatosAdicionales, LaDireccionCopiadaSoloSeGuardaConGuardar) {
  const QStringList antes = alumno();
  const QStringList otro = alumno("3");
  {
    auto f = formtest::mostrar(new TPadresDatosAdicionalesForm(p));
    ASSERT_TRUE(f->Activar());
    EXPECT_EQ(f->windowTitle(), "Padres. Datos Adicionales");
    f->BotonDireccionMadre->click();
    // The copy shows in the form's dataset at once, while the table still holds the old address
    // until the save.
    EXPECT_EQ(f->Alumnos->field("M_DIREC")->asString(), "MAYOR");
    EXPECT_EQ(alumno(), antes);
    f->BotonCancelar->click();
    EXPECT_FALSE(f->isVisible());
  }
  EXPECT_EQ(alumno(), antes);

  auto f = formtest::mostrar(new TPadresDatosAdicionalesForm(p));
  ASSERT_TRUE(f->Activar());
  f->BotonDireccionPadre->click();
  uitest::saveScreenshot(f.get(), "TPadresDatosAdicionalesForm");
  f->BotonGuardar->click();
  // The two lists are paired by position, since the names do not follow one pattern: DIRECCION
  // goes to P_DIREC, PROVINCIA to P_PROV. A new address field needs the same index in both.
  const QStringList origen = {"TIPOVIA", "DIRECCION", "NUM_VIA", "VIVIENDA", "NUM_VIV", "PISO",
                              "PUERTA",  "URBA",      "DISTRITO", "LOCALIDAD", "CP",     "PROVINCIA"};
  const QStringList destino = {"P_TIPOVIA", "P_DIREC", "P_NUMVIA",   "P_VIVIENDA",
                               "P_NUMVIV",  "P_PISO",  "P_PUERTA",   "P_URBA",
                               "P_DISTRITO", "P_LOCAL", "P_CP",      "P_PROV"};
  for (int i = 0; i < origen.size(); ++i) {
    // Two blank fields would compare equal and prove nothing, so the source must hold a value.
    EXPECT_FALSE(campo(origen[i]).isEmpty());
    EXPECT_EQ(campo(destino[i]), campo(origen[i])) << i;
  }
  EXPECT_EQ(campo("M_DIREC"), "DEL PARQUE");
  EXPECT_EQ(alumno("3"), otro);
}

TEST_F(DatosAdicionales, UnExpedienteQueNoEstaCierraElFormularioSinTocarNada) {
  p.ExpedActual = "99";
  const auto antes = rows("ALUMNOS");
  for (int tipo = 0; tipo < 2; ++tipo) {
    // Emptied for each form, so that the message checked below cannot be the previous form's.
    sink->messages.clear();
    std::unique_ptr<FilaAlumnoForm> f;
    if (tipo == 0)
      f = formtest::mostrar<FilaAlumnoForm>(new TPadresDatosAdicionalesForm(p));
    else
      f = formtest::mostrar<FilaAlumnoForm>(new TDatosFamiliarForm(p));
    // The outcome of the wait is not checked: Activar is called next in either case, and the form
    // must end up closed and rejected.
    uitest::waitFor([&] { return !f->isVisible(); }, 300);
    f->Activar();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Rejected);
    ASSERT_FALSE(sink->messages.isEmpty());
    EXPECT_EQ(sink->messages.last().text, "ERROR GRAVE: Reconstruya los índices");
    EXPECT_FALSE(f->Alumnos->isEditing());
  }
  EXPECT_EQ(rows("ALUMNOS"), antes);
}

TEST_F(DatosAdicionales, ElFamiliarSeGuardaConSalirYEscapeLoDescarta) {
  {
    auto f = formtest::mostrar(new TDatosFamiliarForm(p));
    ASSERT_TRUE(f->Activar());
    EXPECT_EQ(f->windowTitle(), "Familiar");
    f->Alumnos->edit();
    f->Alumnos->field("NOMFAM")->setValue("ROSA");
    f->Alumnos->field("F_SEXO")->setValue("M");
    // The block ends here and destroys the form, so the table is read with no edit pending.
    f->reject();  // Escape
  }
  EXPECT_EQ(campo("NOMFAM"), "");
  auto f = formtest::mostrar(new TDatosFamiliarForm(p));
  ASSERT_TRUE(f->Activar());
  f->Alumnos->edit();
  f->Alumnos->field("NOMFAM")->setValue("ROSA");
  f->Alumnos->field("F_VIVIENDA")->setValue("Casa baja");
  uitest::saveScreenshot(f.get(), "TDatosFamiliarForm");
  // Unlike Escape, this button keeps the pending edit.
  f->BotonSalir->click();
  EXPECT_EQ(campo("NOMFAM"), "ROSA");
  EXPECT_EQ(campo("F_VIVIENDA"), "Casa baja");
}

TEST_F(DatosAdicionales, LaViviendaDeLosPadresSoloAdmiteLaListaYLaDelFamiliarTextoLibre) {
  auto padres = formtest::mostrar(new TPadresDatosAdicionalesForm(p));
  auto* combo = padres->findChild<QComboBox*>("M_VIVIENDA");
  ASSERT_NE(combo, nullptr);
  EXPECT_FALSE(combo->isEditable());
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  // A blank choice is allowed in the combo and is left out of the comparison; the rest must match
  // in order too.
  items.removeAll("");
  EXPECT_EQ(items, FilaAlumnoForm::TiposVivienda);
  auto familiar = formtest::mostrar(new TDatosFamiliarForm(p));
  // findChild matches the type as well as the name, so this fails if the field stops being a
  // DbEdit.
  EXPECT_NE(familiar->findChild<tav::ui::DbEdit*>("F_VIVIENDA"), nullptr);
}

}  // namespace
