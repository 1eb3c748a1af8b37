/*
 * Works out a day's calories from the chosen dishes and lays a weekly menu out as one flat row for
 * printing. `CampoPlato` and `CampoCalorias` build the field names used both to read the menu and
 * to define and fill the print table, so the two sides match. Dishes are stored as numbers, and
 * `platos` supplies their names and calories.
 */
#include "services/MenusComedor.h"

#include <QVector>

#include "common/TableSchema.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"

namespace tav::services {

using dbf::FieldDef;

namespace {

// The printout keeps 30 characters of the menu's name and 25 of each dish.
constexpr int kAnchoMenu = 30;
constexpr int kAnchoPlato = 25;

// An empty box comes back as an invalid QVariant rather than 0, so callers can skip the lookup
// instead of searching for dish 0.
QVariant PlatoElegido(const data::TableDataset& menu, int dia, int plato) {
  const data::Field* f = menu.field(CampoPlato(dia, plato));
  return f->isNull() ? QVariant() : QVariant(f->asInteger());
}

}  // namespace

// Day 2, dish 3 gives "PLATO23".
QString CampoPlato(int dia, int plato) { return QStringLiteral("PLATO%1%2").arg(dia).arg(plato); }

QString CampoCalorias(int dia) { return QStringLiteral("CALORIAS%1").arg(dia); }

int CaloriasDia(const data::TableDataset& menu, const data::TableDataset& platos, int dia) {
  int total = 0;
  for (int n = 1; n <= kPlatosDia; ++n) {
    const QVariant id = PlatoElegido(menu, dia, n);
    if (!id.isValid()) continue;
    // A dish that is not found yields an invalid value, which `toInt` turns into 0.
    total += platos.lookup(QStringLiteral("ID_PLATO"), id, QStringLiteral("CALORIAS")).toInt();
  }
  return total;
}

void EscribeTemMenu1(const data::Databases& bases, const data::TableDataset& menu,
                     const data::TableDataset& platos) {
  // One name column, then three dishes and a calorie figure per day: 1 + 5 × 4 = 21 fields.
  QVector<FieldDef> campos{FieldDef::C(QStringLiteral("MENU"), kAnchoMenu)};
  for (int dia = 1; dia <= kDiasMenu; ++dia) {
    for (int n = 1; n <= kPlatosDia; ++n) campos << FieldDef::C(CampoPlato(dia, n), kAnchoPlato);
    campos << FieldDef::N(CampoCalorias(dia), 5);
  }
  data::createScratchTable(bases, data::kTavTerminal, QStringLiteral("TemMenu1"), campos,
                           {common::makeTag(QStringLiteral("MENU"), QStringLiteral("MENU"), false,
                                            false)});
  data::TableDataset tem(&bases);
  tem.setDatabaseName(data::kTavTerminal);
  tem.setTableName(QStringLiteral("TemMenu1"));
  tem.open();
  tem.append();
  tem.field(QStringLiteral("MENU"))
      ->setValue(menu.field(QStringLiteral("MENU"))->asString().trimmed().left(kAnchoMenu));
  for (int dia = 1; dia <= kDiasMenu; ++dia) {
    for (int n = 1; n <= kPlatosDia; ++n) {
      const QVariant id = PlatoElegido(menu, dia, n);
      const QString nombre =
          id.isValid()
              ? platos.lookup(QStringLiteral("ID_PLATO"), id, QStringLiteral("PLATO")).toString()
              : QString();
      tem.field(CampoPlato(dia, n))->setValue(nombre.trimmed().left(kAnchoPlato));
    }
    // The calories are copied from the menu row, not summed again with `CaloriasDia`, so the
    // printout shows whatever was last stored there.
    tem.field(CampoCalorias(dia))->setValue(menu.field(CampoCalorias(dia))->asInteger());
  }
  tem.post();
}

}  // namespace tav::services
