/*
 * Works out a user's level for a menu entry and applies it where a form stands in for the menu.
 * That level either decides how another form is opened, with a refusal thrown as an exception, or
 * sets a button's state and hint. Both refusals take their text from the same function.
 */
#include "common/EntradaMenu.h"

#include <QAbstractButton>
#include <QVariant>

#include "common/Accesos.h"
#include "core/UserError.h"
#include "ui/Forms.h"

namespace tav::common {

int NivelDeEntrada(const ContextoPrincipal& p, const EntradaMenu& Entrada) {
  const int cabecera = NivelAcceso(p, Entrada.Cabecera);
  // A heading short of full access decides alone: heading "A" read-only gives read-only even where
  // code "AB" has full access.
  if (cabecera != AccesoTotal) return cabecera;
  return NivelAcceso(p, Entrada.Cabecera.trimmed() + Entrada.Letra.trimmed());
}

int NivelParaAbrir(const ContextoPrincipal& p, const EntradaMenu& Entrada, const QWidget* Desde) {
  const int nivel = NivelDeEntrada(p, Entrada);
  if (nivel == SinAcceso) throw tav::core::UserError(MotivoSinAcceso(Entrada));
  if (nivel == AccesoLectura || (Desde && tav::ui::isReadOnlyForm(Desde))) return AccesoLectura;
  return AccesoTotal;
}

QString MotivoSinAcceso(const EntradaMenu& Entrada) {
  return QStringLiteral("El usuario actual no tiene acceso a %1").arg(Entrada.Titulo);
}

int BotonDeEntrada(QAbstractButton* Boton, const ContextoPrincipal& p, const EntradaMenu& Entrada) {
  const int nivel = NivelDeEntrada(p, Entrada);
  if (!Boton) return nivel;
  // The button's own hint is kept aside the first time, so that applying the rights again never
  // piles reasons up nor loses the hint.
  static const char* const kPropio = "tavHintPropio";
  // Validity marks the first call, not emptiness: a button without a hint stores an empty string,
  // which still counts as kept.
  if (!Boton->property(kPropio).isValid()) Boton->setProperty(kPropio, Boton->toolTip());
  const QString propio = Boton->property(kPropio).toString();
  const bool denegado = nivel == SinAcceso;
  Boton->setEnabled(!denegado);
  if (!denegado)
    Boton->setToolTip(propio);
  else
    Boton->setToolTip(propio.isEmpty() ? MotivoSinAcceso(Entrada)
                                       : propio + QLatin1Char('\n') + MotivoSinAcceso(Entrada));
  return nivel;
}

}  // namespace tav::common
