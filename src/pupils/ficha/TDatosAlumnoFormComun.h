#pragma once
// What the source files of the pupil record (TDatosAlumnoForm*.cpp) share: the transport trips,
// the page builder and the record's buttons. Not for use outside the record.
#include <QEvent>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

#include "common/CamposPagina.h"
#include "core/Text.h"
#include "ui/Forms.h"

namespace tav::pupils::datos_alumno {

// The four transport trips: the route and stop fields of each, in the order they are tried.
struct Viaje {
  const char* ruta;
  const char* parada;
  const char* titulo;
};
inline constexpr Viaje kViajes[] = {
    {"ID_RUTA_M", "RUTAORD_M", "Mañana ida"},
    {"ID_RUTA_MV", "RUTAORD_MV", "Mañana vuelta"},
    {"ID_RUTA_T", "RUTAORD_T", "Tarde ida"},
    {"ID_RUTA_TV", "RUTAORD_TV", "Tarde vuelta"},
};

using tav::core::u;

// Builds the bound controls of one page; each is named after its field.
using Campos = tav::common::CamposPagina;

inline QPushButton* boton(QWidget* padre, const char* texto, const char* nombre,
                          const QString& hint = {}) {
  return tav::ui::namedButton(padre, u(texto), QLatin1String(nombre), hint);
}

// Watches a control's focus: entering it and leaving it.
class VigiaFoco : public QObject {
 public:
  VigiaFoco(QWidget* w, std::function<void()> entra, std::function<void()> sale)
      : QObject(w), entra_(std::move(entra)), sale_(std::move(sale)) {
    w->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn && entra_) entra_();
    if (e->type() == QEvent::FocusOut && sale_) sale_();
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> entra_, sale_;
};

}  // namespace tav::pupils::datos_alumno
