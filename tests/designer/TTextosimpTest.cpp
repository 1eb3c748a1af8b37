// The editor of the printed texts: the built-in texts it guarantees, restoring them, and a user
// who may only consult.
#include <QMap>
#include <QPushButton>

#include "FormTestSupport.h"
#include "common/Accesos.h"
#include "data/TableDataset.h"
#include "dbf/ReadOnlyHold.h"
#include "designer/TTextosimp.h"

using tav::designer::TTextosimp;
using tav::ui::Button;

namespace {

// Tests seed rows with `texto` and read them back with `textos`, so they check what the form left
// in the table and not what it shows.
class TTextosimpTest : public tavtest::Instalacion {
 protected:
  void SetUp() override { create(QStringLiteral("TEXTOS")); }

  void texto(const QString& defecto, const QString& texto) const {
    row(QStringLiteral("TEXTOS"), {{"TEXTODEF", defecto}, {"TEXTO", texto}});
  }
  // TEXTODEF -> TEXTO of every row.
  QMap<QString, QString> textos() const {
    // Keyed by TEXTODEF: rows that share one collapse into a single entry, so the map's size
    // counts distinct built-in texts, not rows.
    QMap<QString, QString> m;
    for (const auto& r : rows(QStringLiteral("TEXTOS")))
      m.insert(r.value("TEXTODEF").toString(), r.value("TEXTO").toString());
    return m;
  }
};

TEST_F(TTextosimpTest, OpeningAnEmptyTableFillsItWithTheBuiltInTextsEachMappedToItself) {
  {
    TTextosimp f(p);
    EXPECT_EQ(f.windowTitle(), "Textos para imprimir");
    EXPECT_EQ(f.Tabla->recordCount(), 22);
    f.show();
    uitest::saveScreenshot(&f, "TTextosimp");
  }
  const auto vacia = textos();
  ASSERT_EQ(vacia.size(), 22);
  // A missing key gives an empty string, so this also fails for a built-in text that was not
  // added.
  for (const QString& t : TTextosimp::TextosPorDefecto()) EXPECT_EQ(vacia.value(t), t);
  EXPECT_TRUE(vacia.contains("RECUPERACIÓN"));
}

TEST_F(TTextosimpTest, OpeningKeepsTheSchoolsWordingAndItsOwnRowsAndAddsOnlyWhatIsMissing) {
  texto("GRUPO", "CLASE");
  texto("MI TEXTO", "OTRO");
  { TTextosimp f(p); }
  { TTextosimp f(p); }
  const auto propia = textos();
  // The 22 built-in texts, GRUPO among them, plus MI TEXTO.
  EXPECT_EQ(propia.size(), 23);
  EXPECT_EQ(propia.value("GRUPO"), "CLASE");
  EXPECT_EQ(propia.value("MI TEXTO"), "OTRO");
  EXPECT_EQ(propia.value("NIVEL"), "NIVEL");
}

TEST_F(TTextosimpTest, RestoringAsksFirstThenPutsEveryRowBackToItsBuiltInText) {
  texto("GRUPO", "CLASE");
  texto("MI TEXTO", "OTRO");
  TTextosimp f(p);

  // The answer is queued before the click because the question is asked while the click is being
  // handled.
  sink->answers << Button::No;
  f.BotonRestaurar->click();
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages[0].buttons, Button::Yes | Button::No);
  EXPECT_EQ(textos().value("GRUPO"), "CLASE");

  sink->answers << Button::Yes;
  f.BotonRestaurar->click();
  const auto despues = textos();
  EXPECT_EQ(despues.value("GRUPO"), "GRUPO");
  // MI TEXTO is not built in: its row stays, and its wording goes back to its own TEXTODEF.
  EXPECT_EQ(despues.value("MI TEXTO"), "MI TEXTO");
  EXPECT_EQ(despues.size(), 23);
}

TEST_F(TTextosimpTest, AReadOnlyUserCannotRestoreAndOpensEvenWhileTheTablesAreHeld) {
  texto("GRUPO", "CLASE");
  {
    // The main window holds the shared tables before it makes a read-only user's form.
    tav::dbf::ReadOnlyHold retencion;
    // The hold is already in force here, while `SoloLectura` comes only after the constructor, so
    // opening must cope with the hold by itself.
    TTextosimp f(p);
    tav::common::SoloLectura(tav::common::AccesoLectura, &f);
    EXPECT_FALSE(f.BotonRestaurar->isEnabled());
    EXPECT_TRUE(f.Tabla->isReadOnly());
    // Just the seeded row: under the hold, opening adds none of the missing texts.
    EXPECT_EQ(f.Tabla->recordCount(), 1);
  }
  EXPECT_EQ(textos().size(), 1);
  EXPECT_TRUE(sink->messages.isEmpty());
}

}  // namespace
