/*
 * Asks whether this grid's values may replace those another user saved meanwhile, and words the
 * count of the ones kept for the save's summary.
 */
#include "common/CambiosAjenos.h"

#include "core/Formats.h"

namespace tav::common {

ui::Button PreguntaCambiosAjenos(QWidget* owner, const QString& que, const QStringList& avisos) {
  constexpr int kListadas = 15;
  QStringList lineas = avisos.mid(0, kListadas);
  // With 17 warnings, 15 are listed and the last line says 2 more; with exactly 15 no such line is
  // added.
  if (avisos.size() > kListadas)
    lineas << QStringLiteral("... y %1 más").arg(avisos.size() - kListadas);
  return ui::messageBox(
      owner,
      QStringLiteral("Otro usuario ha modificado estas %1 después de mostrarlas:\n\n").arg(que) +
          lineas.join(QLatin1Char('\n')) +
          QStringLiteral("\n\n¿Sustituirlas por las de esta rejilla?"),
      {}, ui::Icon::Question, ui::Button::Yes | ui::Button::No | ui::Button::Cancel,
      ui::Button::No);
}

QString TextoRespetados(int respetados, const char* uno, const char* varios) {
  // Zero or a negative count yields an empty text.
  if (respetados <= 0) return {};
  return (respetados == 1 ? QStringLiteral("Se ha dejado %1 como se guardó en otro puesto.")
                          : QStringLiteral("Se han dejado %1 como se guardaron en otro puesto."))
      .arg(core::formatCount(respetados, uno, varios));
}

}  // namespace tav::common
