#pragma once
// The menu entries of the inventory (heading "&Inventario") that buttons of its forms stand for.
// Such a button follows the rights of its entry: disabled, with the reason in its hint, for a user
// who may not open the entry, and opening its form read-only for one who may only read it
// (common::BotonDeEntrada, common::NivelParaAbrir).
#include "common/EntradaMenu.h"

namespace tav::services {

inline const common::EntradaMenu kEntradaLocales{
    QStringLiteral("I"), QStringLiteral("L"), QStringLiteral("Inventario > Locales")};
inline const common::EntradaMenu kEntradaArticulos{
    QStringLiteral("I"), QStringLiteral("A"), QStringLiteral("Inventario > Artículos")};
inline const common::EntradaMenu kEntradaFamilias{
    QStringLiteral("I"), QStringLiteral("F"), QStringLiteral("Inventario > Familias y Subfamilias")};
inline const common::EntradaMenu kEntradaTraspasosLocales{
    QStringLiteral("I"), QStringLiteral("T"), QStringLiteral("Inventario > Traspasos entre Locales")};
inline const common::EntradaMenu kEntradaTraspasoArticulos{
    QStringLiteral("I"), QStringLiteral("R"), QStringLiteral("Inventario > Traspaso de Artículos")};

}  // namespace tav::services
