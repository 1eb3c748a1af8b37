/*
 * Finds the pupil a form is to show. Opening the form tries the sources in turn: the record held
 * in Principal, then a name asked of the user, then the pupil of the context. The paths meet in
 * Buscar, which gets a lambda that moves the navigator and tells whether it stopped on a pupil,
 * plus a flag marking a search by name.
 */
#include "evaluation/BusquedasAlumno.h"

#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "ui/MessageBox.h"

namespace tav::evaluation {

namespace {
const QString kAlumnoNoEncontrado = QStringLiteral("Alumno no encontrado");
}  // namespace

void BusquedasAlumno::FormActivate() {
  if (!Principal.ExpedActual.isEmpty())
    BotonBuscarClick();
  else if (Navegador().PedirNombre())
    BuscarNombrePedido();
  else if (AlumnoDelContexto())
    Buscar([] { return true; }, true);
}

void BusquedasAlumno::BotonBuscarClick() {
  if (Principal.ExpedActual.isEmpty()) {
    Buscar([this] { return Navegador().BusquedaAleatoria(); }, false);
    return;
  }
  // The record's pupil alone: the other searches and the navigator stay off.
  FijarAlumno();
  Buscar(
      [this] {
        // The order goes first: findKey is given a record number, so the table must be sorted by
        // it.
        Navegador().Ordenar(pupils::NavegadorAlumnos::Orden::Expediente);
        if (wwAlumnosTable->findKey(Principal.ExpedActual)) return true;
        ui::showMessage(this, kAlumnoNoEncontrado);
        SinAlumnoEncontrado(false);
        return false;
      },
      false);
}

void BusquedasAlumno::BotonBusquedaSecuencialClick() {
  Buscar(
      [this] {
        Navegador().BusquedaSecuencial();
        return !wwAlumnosTable->isEmpty();
      },
      false);
}

void BusquedasAlumno::BotonBuscarPorNombreClick() {
  if (Navegador().PedirNombre()) BuscarNombrePedido();
}

void BusquedasAlumno::BuscarNombrePedido() {
  Buscar(
      [this] {
        Navegador().IrANombreBuscado();
        if (!wwAlumnosTable->eof() && !wwAlumnosTable->isEmpty()) return true;
        ui::showMessage(this, kAlumnoNoEncontrado);
        // Brings the cursor back from the end of the table before the form's hook runs.
        wwAlumnosTable->first();
        SinAlumnoEncontrado(true);
        return false;
      },
      true);
}

}  // namespace tav::evaluation
