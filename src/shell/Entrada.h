#pragma once
// What one entry of the main menu, of a popup menu or one speed button does, and the short
// constructors the reader of the menu file (MenuDatos.h) makes them with (F: a form, R: a
// routine, T: a template…).
#include <QString>

namespace tav::shell {

// How an entry passes the user's level (0 full, 2 read-only) to the form it opens.
enum class ReglaLectura {
  Ninguna,        // the level is not used: the form opens with full access
  Tablas,         // SoloLectura(level, form) right after creating it
  Nivel,          // the form's Tag := level; the form restricts itself
  NivelYTablas,   // both of the above
  OcultaGuardar,  // with level 2 the form's BotonGuardar is hidden
  Rechaza,        // with level 2 nothing opens and nothing is shown
};

enum class Propietario { Principal, Aplicacion };

// What one entry of the main menu, of a popup menu or one speed button does.
struct Entrada {
  enum class Tipo {
    Nada,        // does nothing (an entry without action)
    Formulario,  // creates a registered form, applies the level, shows it modally, frees it
    Rutina,      // runs a registered routine with the level (MostrarControlAccesos, MostrarDOC…)
    Plantilla,   // runs a report template through the listings window
    Popup,       // drops the popup menu named `destino` below the speed button
    Mensaje,     // shows `destino` in a message box
    Ayuda,       // opens the help file
    Salir,       // closes the main window, which ends the program
  };
  Tipo tipo = Tipo::Nada;
  QString destino;  // form class, routine, template, popup menu name or message text
  ReglaLectura lectura = ReglaLectura::Ninguna;
  Propietario propietario = Propietario::Principal;
  int tagFormulario = -1;          // a fixed Tag that chooses the form's variant; -1 = none
  QString parametro;               // for the list of designed reports: the family ("TLA", "TBN"…)
  bool limpiaExped = false;        // clears ExpedActual before creating the form
  QString tipoReunion;             // TipoReunion while the form is open
  bool requiereDiaInicio = false;  // refuses with a message while DiaInicio is unset
  bool deshabilitadaEnDiseno = false;  // disabled for good; the rights never enable anything

  Entrada conTag(int tag) const {
    Entrada e = *this;
    e.tagFormulario = tag;
    return e;
  }
  Entrada deAplicacion() const {
    Entrada e = *this;
    e.propietario = Propietario::Aplicacion;
    return e;
  }
  Entrada conParametro(const QString& p) const {
    Entrada e = *this;
    e.parametro = p;
    return e;
  }
  Entrada limpiandoExped() const {
    Entrada e = *this;
    e.limpiaExped = true;
    return e;
  }
  Entrada reunion(const QString& tipo) const {
    Entrada e = *this;
    e.tipoReunion = tipo;
    return e;
  }
  Entrada conDiaInicio() const {
    Entrada e = *this;
    e.requiereDiaInicio = true;
    return e;
  }
  Entrada deshabilitada() const {
    Entrada e = *this;
    e.deshabilitadaEnDiseno = true;
    return e;
  }
};

// The constructors of the entries.
namespace entradas {

inline Entrada F(const QString& clase, ReglaLectura lectura = ReglaLectura::Ninguna) {
  Entrada e;
  e.tipo = Entrada::Tipo::Formulario;
  e.destino = clase;
  e.lectura = lectura;
  return e;
}
inline Entrada R(const QString& rutina, ReglaLectura lectura = ReglaLectura::Ninguna) {
  Entrada e;
  e.tipo = Entrada::Tipo::Rutina;
  e.destino = rutina;
  e.lectura = lectura;
  return e;
}
inline Entrada T(const QString& plantilla) {
  Entrada e;
  e.tipo = Entrada::Tipo::Plantilla;
  e.destino = plantilla;
  return e;
}
inline Entrada P(const QString& popup) {
  Entrada e;
  e.tipo = Entrada::Tipo::Popup;
  e.destino = popup;
  return e;
}
inline Entrada M(const QString& texto) {
  Entrada e;
  e.tipo = Entrada::Tipo::Mensaje;
  e.destino = texto;
  return e;
}
inline Entrada Nada() { return Entrada{}; }
inline Entrada Ayuda() {
  Entrada e;
  e.tipo = Entrada::Tipo::Ayuda;
  return e;
}
inline Entrada Salir() {
  Entrada e;
  e.tipo = Entrada::Tipo::Salir;
  return e;
}

inline constexpr auto Tablas = ReglaLectura::Tablas;
inline constexpr auto Nivel = ReglaLectura::Nivel;
inline constexpr auto NivelYTablas = ReglaLectura::NivelYTablas;
inline constexpr auto OcultaGuardar = ReglaLectura::OcultaGuardar;
inline constexpr auto Rechaza = ReglaLectura::Rechaza;

}  // namespace entradas

}  // namespace tav::shell
