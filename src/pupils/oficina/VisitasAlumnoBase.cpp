/*
 * Keeps a form that works on one pupil at a time in step with its pupil table. Each search button
 * passes a lambda to BuscarYMostrar, which runs it through Buscar and, unless it gives false, sets
 * the group order and ends in MostrarAlumno; the navigator's clicks go to MostrarAlumno directly.
 * When ExpedEntregado holds a number, PosicionarEntregado looks that pupil up and locks the form
 * on him, and BotonBuscarClick returns to him instead of searching at random.
 */
#include "pupils/oficina/VisitasAlumnoBase.h"

#include <QHBoxLayout>
#include <QLabel>

#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "pupils/oficina/Visitas.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::TableDataset;
using ui::NavButton;
using Orden = NavegadorAlumnos::Orden;

VisitasAlumnoBase::VisitasAlumnoBase(common::ContextoPrincipal& principal, QWidget* parent)
    : FormularioPorAlumno(principal, parent, QStringLiteral("EXPED")) {
  // Opened with the form, as the offices' tables must exist; no row of them is read.
  DespachoTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                       QStringLiteral("DESPACHO"), QStringLiteral("ID_DESPACH"));
  HorDespTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                      QStringLiteral("HOR_DESP"), QString());
}

VisitasAlumnoBase::~VisitasAlumnoBase() = default;

QWidget* VisitasAlumnoBase::CrearBarraAlumno(
    const std::function<void(QWidget*, QHBoxLayout*)>& extra) {
  QWidget* barra = FormularioPorAlumno::CrearBarraAlumno(
      {.botones = int(NavButton::First | NavButton::BackPage | NavButton::Prior | NavButton::Next |
                      NavButton::ForwardPage | NavButton::Last | NavButton::Bookmark |
                      NavButton::GotoBookmark),
       .separacion = 8,
       .extra = extra});
  connect(wwDBNavigator1, &ui::DbNavigator::clicked, this,
          [this] { ui::guarded(this, [this] { MostrarAlumno(); }); });
  return barra;
}

bool VisitasAlumnoBase::PosicionarEntregado() {
  // Nothing handed over also gives true, so true means the form may go on, not that it is locked
  // on a pupil.
  if (ExpedEntregado().isEmpty()) return true;
  if (!Buscar([this] { return wwAlumnosTable->findKey(ExpedEntregado()); })) {
    ui::showMessage(this, QStringLiteral("Alumno no encontrado. ERROR EN DATOS. RECONSTRUYA ÍNDICES"));
    // The form is already rejected when false comes back, so a caller must stop there.
    reject();
    return false;
  }
  FijarAlumno(true);
  return true;
}

void VisitasAlumnoBase::MostrarAlumno() {
  MostrarSinAlumno(false);
  PanelAlumno->show();
  NombreLabel->setText(NombreAlumno());
  AjustarFoto();
  AlumnoMostrado();
}

void VisitasAlumnoBase::BuscarYMostrar(const std::function<bool()>& busqueda) {
  if (!Buscar(busqueda)) return;
  // The order is set after the search, so the pupil is shown in group order; a search that gave
  // false has already returned and leaves the display alone.
  Navegador().Ordenar(Orden::Grupo);
  MostrarAlumno();
}

void VisitasAlumnoBase::BotonBuscarClick() {
  if (!ExpedEntregado().isEmpty()) {
    BuscarYMostrar([this] {
      // A pupil not found only brings the message: the lambda still gives true, so the pupil the
      // table stands on is shown again.
      if (!visitas::IrA(*wwAlumnosTable, "EXPED", ExpedEntregado()))
        ui::information(this, QStringLiteral("No encontrado"));
      return true;
    });
    return;
  }
  // A cancelled random search shows the pupil it left again, as it always has.
  BuscarYMostrar([this] {
    Navegador().BusquedaAleatoria();
    return true;
  });
}

void VisitasAlumnoBase::BotonBusquedaSecuencialClick() {
  BuscarYMostrar([this] {
    Navegador().BusquedaSecuencial();
    return true;
  });
}

void VisitasAlumnoBase::BotonBuscarPorNombreClick() {
  // Here the browser's own result is passed on, so a false one changes nothing on the form.
  BuscarYMostrar([this] { return Navegador().BuscarPorNombre(); });
}

}  // namespace tav::pupils
