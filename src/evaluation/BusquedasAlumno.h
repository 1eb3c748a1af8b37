#pragma once
// The three searches of the bar and the opening of a grade form that shows one pupil at a time:
// the record's pupil when one was handed over, else the search by name; that search cancelled,
// the pupil of the shared context or nobody. Each form runs a search its own way (Buscar) and
// says what it hides when no pupil is found.
#include <functional>

#include "pupils/Pupils.h"

namespace tav::evaluation {

class BusquedasAlumno : public pupils::FormularioPorAlumno {
  Q_OBJECT
 public:
  void FormActivate() override;
  void BotonBuscarClick() override;
  void BotonBusquedaSecuencialClick() override;
  // Cancelled, the pupil and what the form shows of him stay as they were.
  void BotonBuscarPorNombreClick() override;

 protected:
  using FormularioPorAlumno::FormularioPorAlumno;
  using FormularioPorAlumno::Buscar;

  // Runs the search and, a pupil found, shows him.
  virtual void Buscar(const std::function<bool()>& busqueda, bool porNombre) = 0;
  // After "Alumno no encontrado", before the search returns nobody.
  virtual void SinAlumnoEncontrado(bool porNombre) { (void)porNombre; }
  void BuscarNombrePedido();
};

}  // namespace tav::evaluation
