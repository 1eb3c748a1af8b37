#pragma once
// The canteen's weekly menus: three dishes (PLATOS.ID_PLATO) for each day from Monday to Friday in
// MENUS.PLATO11 .. PLATO53, the calories of each day in CALORIAS1 .. CALORIAS5, and the one-row
// table TemMenu1 that the printed menu ("Menu1.TLD") reads.
#include <QString>

namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data

namespace tav::services {

inline constexpr int kDiasMenu = 5;    // Monday to Friday
inline constexpr int kPlatosDia = 3;

// PLATO + day (1 Monday .. 5 Friday) + position (1 .. 3).
QString CampoPlato(int dia, int plato);
// CALORIAS + day.
QString CampoCalorias(int dia);

// The calories of `dia` in the menu `menu` is on: the sum of CALORIAS of the dishes chosen for the
// day, looked up in `platos` by ID_PLATO; an empty box or a dish no longer there adds nothing.
int CaloriasDia(const data::TableDataset& menu, const data::TableDataset& platos, int dia);

// Makes TemMenu1 again in the workstation folder and writes into it the menu `menu` is on (its
// name and the names of its dishes cut to the printed widths, the stored calories of each day).
void EscribeTemMenu1(const data::Databases& bases, const data::TableDataset& menu,
                     const data::TableDataset& platos);

}  // namespace tav::services
