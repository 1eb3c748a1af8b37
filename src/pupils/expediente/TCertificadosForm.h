#pragma once
// "Certificados": six kinds of certificate for one pupil, printed through the certificate
// templates (.TCE) over scratch tables of the workstation folder. Choosing the pupil gathers his
// grades of every school year of the centre (TempCerN); "Calificaciones" prints one year's,
// "Académico Oficial" every course of one level with the averages of each course; the other four
// print his enrolment and school-insurance data (TempCer0).
//
// Opened from the menu, or from the pupil record with ExpedActual set: then the form selects that
// pupil each time it is activated, and " &Buscar" selects him again instead of asking.
#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

#include "common/AnosEscolares.h"
#include "pupils/expediente/Certificados.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}

namespace tav::pupils {

class TCertificadosForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCertificadosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TCertificadosForm() override;

  // The six kinds, in the order of their buttons Certif1 .. Certif6.
  enum Tipo { ExencionSE = 1, AbonoSE, Matricula, MatriculaAsistencia, Calificaciones, Academico };

  void FormActivate();
  void BotonBuscarAlumnoClick();
  void ComboBox1Change(int indice);
  void CertifClick(int tipo);
  void BitBtn3Click();

  // How the search dialog is shown: modally unless replaced (a test fills it and accepts it).
  std::function<int(QDialog&)> MostrarDialogo;

  QComboBox* ComboBox1;
  QComboBox* NivelesComboBox;
  QLabel* NivelLabel;
  QLabel* NombreLabel;
  QLabel* CursoLabel;
  QLabel* ExpedLabel;
  QPushButton* BotonBuscarAlumno;
  QButtonGroup* Certificados;
  QRadioButton* Certif[7] = {};  // 1..6
  QPushButton* BitBtn3;
  QPushButton* BitBtn1;

  // The chosen pupil ("" when none) and what the last search noted: year folders that could not
  // be read, grade codes the year's scale does not know.
  QString Exped() const { return exped_; }
  const QStringList& Avisos() const { return avisos_; }

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void AbreAlumnos(const QString& carpeta);
  void OcultaAlumno();
  void RecogerNotas();
  bool FicherosPresentes(const QStringList& tablas) const;
  void Imprimir(const QString& plantilla, const QStringList& tablas);
  void ImprimirMatricula(const QString& plantilla);
  void ImprimirCalificaciones();
  void ImprimirAcademico();
  QString CarpetaElegida() const;

  common::ContextoPrincipal& Principal;
  AjustesCertificados ajustes_;
  QVector<common::AnoEscolar> anos_;
  std::unique_ptr<data::TableDataset> wwAlumnosTable;
  QString exped_, nombre_, nivelCurso_;
  QVector<QPair<QString, QString>> niveles_;  // level met, its description
  QHash<QString, QString> ordinarias_;         // year -> ordinary evaluation code
  QStringList avisos_;
};

}  // namespace tav::pupils
