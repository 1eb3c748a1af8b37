#pragma once
// The menu entries of the inventory (heading "&Inventario") that buttons of its forms stand for.
// Such a button follows the rights of its entry: disabled, with the reason in its hint, for a user
// who may not open the entry, and opening its form read-only for one who may only read it
// (common::BotonDeEntrada, common::NivelParaAbrir).
#include <QWidget>

#include "common/Clipper.h"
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

// The object names of the two inventory forms that open each other.
inline const QString kFormularioLocales = QStringLiteral("InventarioLocalesForm");
inline const QString kFormularioArticulos = QStringLiteral("InventarioArticulosForm");

// The articles form opens the rooms form and the rooms form the articles form. A form made while
// the other one is open below it hides its button back to that one (`formulario`, its object
// name): the chain would otherwise stack a second copy over the first, with the level of this
// button rather than the one the user came in with. Only hides: a button hidden for another
// reason stays hidden.
inline void OcultaSiYaAbierto(QWidget* Boton, const QString& formulario) {
  if (common::Clipper::FormIsOpen(formulario)) Boton->hide();
}

}  // namespace tav::services
