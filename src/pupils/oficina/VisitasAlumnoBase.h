#pragma once
// What the two per-pupil visit forms share besides the per-pupil base: the offices' tables, the
// bar with the navigator's page buttons and room for the form's own buttons, and the pupil
// handed over by ExpedActual, on which the form stays locked.
#include <QString>
#include <functional>

#include "pupils/Pupils.h"

namespace tav::pupils {

class VisitasAlumnoBase : public FormularioPorAlumno {
  Q_OBJECT
 public:
  VisitasAlumnoBase(common::ContextoPrincipal& principal, QWidget* parent);
  ~VisitasAlumnoBase() override;

  // With a pupil handed over: positions on him and locks the pupil controls; false (after the
  // message, the form closing) when no pupil has that number.
  bool PosicionarEntregado();

  void BotonBuscarClick() override;
  void BotonBusquedaSecuencialClick() override;
  void BotonBuscarPorNombreClick() override;

  QString Exped() const { return Alumno("EXPED"); }

  data::TableDataset* DespachoTable;
  data::TableDataset* HorDespTable;

 protected:
  // The bar of the pupil controls; `extra` adds the form's own buttons after the navigator.
  QWidget* CrearBarraAlumno(const std::function<void(QWidget* barra, QHBoxLayout* fila)>& extra);
  // Shows the pupil the table stands on: the name label and the photograph, then the form's own.
  void MostrarAlumno();
  virtual void AlumnoMostrado() {}
  void AlumnoMovido() override { MostrarAlumno(); }
  // Runs a search of the browser, then shows the pupil it left, in TNCGAAN order; a search
  // cancelled (false) shows nothing new.
  void BuscarYMostrar(const std::function<bool()>& busqueda);
};

}  // namespace tav::pupils
