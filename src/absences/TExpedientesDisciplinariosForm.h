#pragma once
// "Expedientes Disciplinarios": the disciplinary files of one pupil (EXPEDIEN), numbered per pupil
// when they are saved, with their instructor, dates, provisional measures, the proposal, the
// school council's resolution and the pupil's statement, and the twenty documents of a file.
//
// Opened from the main window (the name search runs first) or from the discipline form, which
// hands over the pupil (ExpedActual) and the key of the file to show (EntregaExpedientes of
// absences/Disciplina.h). The form clears EntregaExpedientes::DesdeDisciplina when it is freed.
#include <functional>

#include "pupils/Pupils.h"

class QComboBox;
class QPushButton;

namespace tav::ui {
class DbComboBox;
}

namespace tav::absences {

class TExpedientesDisciplinariosForm : public pupils::FormularioPorAlumno {
  Q_OBJECT
 public:
  // Opens the tables; throws the engine's error when one cannot be opened.
  explicit TExpedientesDisciplinariosForm(common::ContextoPrincipal& principal,
                                          QWidget* parent = nullptr);
  ~TExpedientesDisciplinariosForm() override;

  // With "Disciplina" handed over: the pupil and the file handed over, on every activation.
  // Otherwise, unless a print was started, the name search (cancelled: the pupil of the shared
  // context, or nobody).
  void FormActivate() override;

  void BotonBuscarClick() override;
  void BotonBusquedaSecuencialClick() override;
  void BotonBuscarPorNombreClick() override;
  // "&Guardar": the current file stored (numbered when new); with none, a new one.
  void BotonGuardarClick();
  void BotonImprimirClick();

  // The number of files of the pupil shown, as the count label says it.
  int Cuenta() const { return Cuenta_; }

  // How the form shows the dialogs of the searches: modally unless replaced (tests).
  std::function<int(QDialog&)> MostrarDialogo;

  data::TableDataset* wwExpedientesTable;

  ui::DbNavigator* DBNavigator1;  // the pupil's files
  QLabel* Label6;
  QWidget* Draw3D3;
  ui::DbComboBox* wwDBProfesComboBox;
  QComboBox* DocumentosExpedienteComboBox;
  QPushButton *BotonImprimir, *BotonTotales, *BitBtn1, *BitBtn2, *BotonGuardar, *BotonCerrar2;

 private:
  void ConstruirExpediente();
  // After a search: the pupil shown and his files counted; `aleatoria` writes " Expediente"
  // for a single file, as that search always did.
  void TrasBusqueda(bool aleatoria);
  void MostrarAlumno();
  void PonerCuenta(int cuenta, bool aleatoria = false);

  QString ExpedAlumno;
  int Cuenta_ = 0;
  bool Imprimiendo = false;
};

}  // namespace tav::absences
