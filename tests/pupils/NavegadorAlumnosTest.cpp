// The pupil browser: the name search's positioning rule, the three searches on a form's own
// cursor, the orders, the hand-over fields and the photograph's size.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "Instalacion.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"
#include "pupils/TBuscaNomAlumnoForm.h"
#include "ui/FilterDialog.h"
#include "ui/LocateDialog.h"

namespace {

using tav::data::TableDataset;
using tav::pupils::NavegadorAlumnos;
using tav::pupils::PosicionarPorNombre;
using tav::pupils::TBuscaNomAlumnoForm;

struct Alumno {
  const char* exped;
  const char* apellido1;
  const char* apellido2;
  const char* nombre;
  const char* tncg;
};

// Stored in record-number order; in group order (TNCGAAN) the last comes first.
const Alumno kAlumnos[] = {{"1", "GARCIA", "LOPEZ", "ANA", "M1ESO1B"},
                           {"2", "GARCIA", "LOPEZ", "LUIS", "M1ESO1B"},
                           {"3", "GARCIA", "MARTIN", "EVA", "M1ESO1B"},
                           {"4", "PEREZ", "ALONSO", "ANA", "M1ESO1B"},
                           {"5", "RUIZ", "BLANCO", "CARLOS", "M1ESO1A"}};

class NavegadorTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    create("ALUMNOS");
    for (const Alumno& a : kAlumnos) {
      const QString aan = QStringLiteral("%1 %2 %3").arg(a.apellido1, a.apellido2, a.nombre);
      row("ALUMNOS", {{"EXPED", a.exped},
                      {"APELLIDO1", a.apellido1},
                      {"APELLIDO2", a.apellido2},
                      {"NOMBRE", a.nombre},
                      {"AAN", aan},
                      {"TNCG", a.tncg},
                      {"TNCGAAN", QString::fromLatin1(a.tncg) + aan}});
    }
    alumnos.reset(TableDataset::openOn(&p.Bases, nullptr, "TavDatos", "ALUMNOS", "EXPED"));
    navegador = std::make_unique<NavegadorAlumnos>(p, *alumnos, nullptr);
  }
  QString actual() const { return alumnos->field("EXPED")->asString().trimmed(); }
  void irA(const QString& exped) {
    alumnos->setTagName("EXPED");
    ASSERT_TRUE(alumnos->findKey(exped));
  }

  std::unique_ptr<TableDataset> alumnos;
  std::unique_ptr<NavegadorAlumnos> navegador;
};

TEST_F(NavegadorTest, ThePositioningRuleTakesTheTagOfTheFieldsFilledAndTheNearestKey) {
  struct Caso {
    const char *a1, *a2, *n;
    const char* esperado;  // the pupil landed on; "4" (the start) when the rule does not apply
    const char* tag;
  };
  const Caso casos[] = {
      {"GARCIA", "LOPEZ", "LUIS", "2", "AAN"}, {"GARCIA", "LOPEZ", "", "1", "AAN"},
      {"GARCIA", "LOPEZ", "B", "2", "AAN"},  // the next key after "GARCIA LOPEZ B"
      {"GARCIA", "M", "", "3", "AAN"},         {"GARCIA", "", "", "1", "APELLIDO1"},
      {"GONZALEZ", "", "", "4", "APELLIDO1"},  // nearest: PEREZ
      {"", "MARTIN", "", "3", "APELLIDO2"},    {"", "B", "", "5", "APELLIDO2"},
      {"", "", "CARLOS", "5", "NOMBRE"},       {"", "", "E", "3", "NOMBRE"},
      {"GARCIA", "", "LUIS", "4", "EXPED"},  // surname 1 and name without surname 2
      {"", "LOPEZ", "ANA", "4", "EXPED"},      {"", "", "", "4", "EXPED"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1|%2|%3").arg(c.a1, c.a2, c.n).toStdString());
    irA("4");
    const bool aplica = PosicionarPorNombre(*alumnos, c.a1, c.a2, c.n);
    EXPECT_EQ(aplica, QString(c.tag) != "EXPED");
    EXPECT_EQ(actual(), c.esperado);
    EXPECT_EQ(alumnos->tagName(), c.tag);
  }
}

// The name search as the user sees it: the dialog fills the hand-over fields, the browser moves,
// orders by group and writes the pupil found back into them.
TEST_F(NavegadorTest, NameSearchLandsOnTheNearestPupilOrdersByGroupAndHandsThePupilOver) {
  irA("4");
  navegador->MostrarDialogo = [](QDialog& d) {
    auto& f = dynamic_cast<TBuscaNomAlumnoForm&>(d);
    f.Apellido1Edit->setText("GARCIA");
    f.Apellido2Edit->setText("LOPEZ");
    f.NombreEdit->setText("L");
    f.OKBtn->click();
    return d.result();
  };
  EXPECT_TRUE(navegador->BuscarPorNombre());
  EXPECT_EQ(actual(), "2");
  EXPECT_EQ(alumnos->tagName(), "TNCGAAN");
  EXPECT_EQ(p.ExpedActual, "2");
  EXPECT_EQ(p.Apellido1Buscado, "GARCIA");
  EXPECT_EQ(p.Apellido2Buscado, "LOPEZ");
  EXPECT_EQ(p.NombreBuscado, "LUIS");
  alumnos->first();
  EXPECT_EQ(actual(), "5");  // group 1ESO1A comes first

  // Cancelled: nobody moves and nothing is handed over; the searched texts stay as they were.
  irA("4");
  p.ExpedActual.clear();
  navegador->MostrarDialogo = [](QDialog& d) {
    auto& f = dynamic_cast<TBuscaNomAlumnoForm&>(d);
    f.Apellido1Edit->setText("RUIZ");
    f.BotonCancelar->click();
    return d.result();
  };
  EXPECT_FALSE(navegador->BuscarPorNombre());
  EXPECT_EQ(actual(), "4");
  EXPECT_EQ(alumnos->tagName(), "EXPED");
  EXPECT_EQ(p.ExpedActual, "");
  EXPECT_EQ(p.Apellido1Buscado, "GARCIA");
  EXPECT_EQ(p.NombreBuscado, "LUIS");

  // Everything empty: the fields are emptied, nobody moves, the pupil shown is handed over.
  irA("3");
  navegador->MostrarDialogo = [](QDialog& d) {
    dynamic_cast<TBuscaNomAlumnoForm&>(d).OKBtn->click();
    return d.result();
  };
  navegador->BuscarPorNombre();
  EXPECT_EQ(actual(), "3");
  EXPECT_EQ(p.ExpedActual, "3");
  EXPECT_EQ(p.NombreBuscado, "EVA");
}

// The pupil the shared context holds is found again only by all three names as they are; a
// nearest key would be somebody else.
TEST_F(NavegadorTest, ThePupilHandedOverIsFoundAgainOnlyByHisThreeNamesExactly) {
  struct Caso {
    const char *a1, *a2, *n;
    const char* esperado;  // "4" (where the cursor stood) when he is not found
  };
  const Caso casos[] = {
      {"GARCIA", "LOPEZ", "LUIS", "2"}, {"RUIZ", "BLANCO", "CARLOS", "5"},
      {"GARCIA", "LOPEZ", "L", "4"},     // the nearest key is LUIS: not him
      {"GARCIA", "LOPEZ", "", "4"},      // a search's texts, not a pupil handed over
      {"", "", "", "4"},                 {"ZAPATA", "ZAPATA", "ZOE", "4"},  // past the end
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1|%2|%3").arg(c.a1, c.a2, c.n).toStdString());
    irA("4");
    p.Apellido1Buscado = c.a1;
    p.Apellido2Buscado = c.a2;
    p.NombreBuscado = c.n;
    p.ExpedActual.clear();
    const bool hallado = navegador->IrAlAlumnoEntregado();
    EXPECT_EQ(hallado, QString(c.esperado) != "4");
    EXPECT_EQ(actual(), c.esperado);
    EXPECT_EQ(alumnos->tagName(), hallado ? "TNCGAAN" : "EXPED");
    EXPECT_EQ(p.ExpedActual, "");  // finding him again hands nothing over
  }
}

TEST_F(NavegadorTest, RandomSearchMatchesTheStartOfEachFieldAndDropsTheFilterAfterwards) {
  struct Caso {
    QList<QPair<QString, QString>> lineas;
    const char* esperado;
    bool encontrado;
  };
  const Caso casos[] = {
      {{{"APELLIDO1", "GARCIA"}, {"NOMBRE", "L"}}, "2", true},
      {{{"NOMBRE", "%VA"}}, "3", true},
      {{{"APELLIDO2", "AL"}}, "4", true},
      {{{"EXPED", "5"}}, "5", true},
      {{{"APELLIDO1", "ZAPATA"}}, "1", false},  // the first pupil in the order shown
      {{{"APELLIDO1", "ARCIA"}}, "1", false},   // the start, not anywhere in the value
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    irA("4");
    sink->messages.clear();
    QStringList ofrecidos;
    navegador->MostrarDialogo = [&](QDialog& d) {
      auto& f = dynamic_cast<tav::ui::FilterDialog&>(d);
      EXPECT_EQ(f.windowTitle(), "Búsqueda aleatoria de alumnos/as");
      EXPECT_TRUE(f.condition().isEmpty());               // the previous search's values are gone
      EXPECT_EQ(f.findChildren<QLineEdit*>().size(), 9);  // the nine fields of a search
      for (const auto& [campo, valor] : c.lineas)
        f.setLine(campo, tav::data::CompareOp::Equal, valor);
      if (&c == &casos[0]) {
        f.show();
        uitest::waitFor([&] { return f.isVisible(); });
        QApplication::processEvents();
        uitest::saveScreenshot(&f, "BusquedaAleatoriaAlumnos");
      }
      f.okButton()->click();
      return d.result();
    };
    EXPECT_TRUE(navegador->BusquedaAleatoria());
    EXPECT_EQ(actual(), c.esperado);
    EXPECT_EQ(alumnos->recordCount(), 5);  // the filter is gone
    EXPECT_EQ(alumnos->tagName(), "TNCGAAN");
    EXPECT_EQ(messages(), c.encontrado ? QStringList() : QStringList{"No encontrado"});
    EXPECT_EQ(p.ExpedActual, c.esperado);
  }

  // Cancelled: nothing moves, the order stays.
  irA("4");
  navegador->MostrarDialogo = [](QDialog& d) {
    dynamic_cast<tav::ui::FilterDialog&>(d).setLine("EXPED", tav::data::CompareOp::Equal, "1");
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(navegador->BusquedaAleatoria());
  EXPECT_EQ(actual(), "4");
  EXPECT_EQ(alumnos->tagName(), "EXPED");
  EXPECT_EQ(alumnos->recordCount(), 5);
}

TEST_F(NavegadorTest, SequentialSearchStartsOnTheFirstSurnameAndHandsThePupilOver) {
  irA("1");
  navegador->MostrarDialogo = [](QDialog& d) {
    auto& f = dynamic_cast<tav::ui::LocateDialog&>(d);
    EXPECT_EQ(f.windowTitle(), "Búsqueda secuencial");
    EXPECT_EQ(f.fieldBox()->currentData().toString(), "APELLIDO1");
    EXPECT_TRUE(f.nextButton()->isDefault());
    f.valueEdit()->setText("pe");  // any case
    f.firstButton()->click();
    return int(QDialog::Rejected);
  };
  navegador->BusquedaSecuencial();
  EXPECT_EQ(actual(), "4");
  EXPECT_EQ(p.ExpedActual, "4");
  EXPECT_EQ(p.Apellido2Buscado, "ALONSO");
}

TEST_F(NavegadorTest, OrdersKeepThePupilAndMarksComeBackToIt) {
  irA("3");
  using Orden = NavegadorAlumnos::Orden;
  for (const auto& [orden, tag, primero] :
       {std::tuple{Orden::Nombre, "AAN", "1"}, std::tuple{Orden::Grupo, "TNCGAAN", "5"},
        std::tuple{Orden::Expediente, "EXPED", "1"}}) {
    navegador->Ordenar(orden);
    EXPECT_EQ(alumnos->tagName(), tag);
    EXPECT_EQ(actual(), "3");
    const auto marca = navegador->Marca();
    alumnos->first();
    EXPECT_EQ(actual(), primero);
    EXPECT_TRUE(navegador->IrAMarca(marca));
    EXPECT_EQ(actual(), "3");
  }
  const auto marca = navegador->Marca();
  alumnos->remove();
  EXPECT_FALSE(navegador->IrAMarca(marca));
  EXPECT_FALSE(navegador->IrAMarca(0));
}

TEST(FotoAlumno, APictureIsFittedIntoItsBoxKeepingItsProportions) {
  for (const auto& [imagen, mostrada] :
       {std::pair{QSize(154, 112), QSize(77, 56)}, std::pair{QSize(50, 60), QSize(50, 60)},
        std::pair{QSize(77, 112), QSize(77, 112)}, std::pair{QSize(200, 100), QSize(77, 38)},
        std::pair{QSize(), QSize(77, 112)}})
    EXPECT_EQ(tav::pupils::TamanoFotoAlumno(imagen), mostrada) << imagen.width();
}

}  // namespace
