#pragma once
// "Alumnos de ESO que promocionan": the pupils of a course of the level the school uses for ESO
// whose promotion in the chosen evaluation is "S", with the scored subjects they failed in it.
#include "statistics/ListaResultados.h"

class QLineEdit;

namespace tav::data {
class TableDataset;
}

namespace tav::statistics {

class TListEva1Form : public ListaResultados {
  Q_OBJECT
 public:
  TListEva1Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TListEva1Form() override;

  // The level of DOC.INI's "Estudios" key "ESO" (by default "ESO"), shown and not editable.
  QLineEdit* NivelEdit;

 protected:
  SeleccionLista LeeSeleccion() const override;
  QString Incompleta(const SeleccionLista& s) const override;
  void SegundaPasada(const SeleccionLista& s, const QVector<AlumnoLista>& alumnos,
                     const common::Avance& avance) override;
  std::optional<QVariantList> Fila(const SeleccionLista& s, const AlumnoLista& alumno,
                                   const QList<NotaPuntuable>& notas) override;
  TablaTemporal TablaResultado() const override;
  void EscribeCabecera() override;

 private:
  QString Eso_;
  // During the second pass: ALUMOBS on EXPEDEVAL.
  std::unique_ptr<data::TableDataset> Observaciones_;
};

}  // namespace tav::statistics
