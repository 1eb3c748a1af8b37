#pragma once
// The user-defined listings: a page set-up and up to twenty columns, each a field of the listed
// table or a value worked out from it, placed in millimetres and optionally filtered. Pupil and
// teacher listings differ only in the tables and in what the pupils add (a selection and order,
// groups, subject lists and yes/no columns): one engine serves both, told which by ClaseListado.
#include <QString>
#include <QStringList>
#include <optional>

#include "report/Page.h"
#include "report/Report.h"

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::designer {

struct ClaseListado {
  QString TablaCabecera;  // one row per listing
  QString TablaColumnas;  // its columns
  QString TablaDatos;     // the rows listed
  QString IndiceDatos;    // their order when nothing else is chosen
  bool Alumnos = false;   // selection, groups, subject lists and yes/no columns

  static const ClaseListado& DeAlumnos();
  static const ClaseListado& DeProfesores();
  // The columns a new listing gets besides the table's fields, in order.
  QStringList ColumnasCalculadas() const;
};

// Which pupils and in which order (the pupil listings' selection dialog).
struct SeleccionListado {
  enum Orden { SinOrden = -1, PorDni = 0, PorExpediente = 1, PorNombre = 2, PorGrupos = 3 };
  int Orden = SinOrden;
  QString Desde, Hasta;                // DNI, record numbers or names; empty: open
  QString Turno, Nivel, Curso, Grupo;  // order by groups; empty: any

  // Empty when the values can be used; else why not, in Spanish.
  QString Error() const;
};

// The header row of a listing as stored.
struct CabeceraListado {
  int Clave = 0;
  QString Titulo;
  int SizePag = 9;
  double AnchoPag = 0, AltoPag = 0;
  int Orientacion = 1;
  int NColum = 1;
  double MargSup = 10, MargInf = 10, MargIzq = 10, MargDer = 10;
  QString Fuente = QStringLiteral("Arial");
  int SizeFuente = 10;
  int Bordes = 3;
  double AltoLinea = 6;

  // What keeps it from being printed, one Spanish sentence each.
  QStringList Errores() const;
  // The page set-up it asks for (after Errores() is empty).
  report::PageSetup Pagina() const;
};

class MotorListado {
 public:
  static constexpr int kMaxColumnas = 20;

  MotorListado(const common::ContextoPrincipal& principal, const ClaseListado& clase);

  void PonerSeleccion(const SeleccionListado& s) { seleccion_ = s; }
  const SeleccionListado& Seleccion() const { return seleccion_; }

  // The listing of that key laid out. Nothing (and Errores() says why) when no listing has the
  // key, the selection or the page set-up cannot be used; columns that cannot be used are left
  // out, each named once in Avisos(), and the rest printed. Throws the engine's errors.
  std::optional<report::Document> Generar(int clave);
  const QStringList& Errores() const { return errores_; }
  const QStringList& Avisos() const { return avisos_; }
  int Lineas() const { return lineas_; }  // rows printed by the last Generar
  const common::ContextoPrincipal& principal() const { return principal_; }
  const ClaseListado& clase() const { return clase_; }

 private:
  const common::ContextoPrincipal& principal_;
  const ClaseListado& clase_;
  SeleccionListado seleccion_;
  QStringList errores_, avisos_;
  int lineas_ = 0;
};

// The header row of `clave` in the listing table of `clase`; nullopt when there is none.
std::optional<CabeceraListado> LeerCabecera(const common::ContextoPrincipal& principal,
                                            const ClaseListado& clase, int clave);

}  // namespace tav::designer
