#pragma once
// "Libros de texto": the textbooks of one level and course, one row per book and subject, the
// change of a book for a new one (the former title kept beside it), the look-up of the replaced
// book, the printed catalogue and the way into the book's stock. A new book's number is checked
// again under a lock as the row is written, so two workstations never give one number twice (it
// is the book's fare code and stock key).
#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbEditCombo;
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::services {

class TLibrosForm : public QDialog {
  Q_OBJECT
 public:
  explicit TLibrosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TLibrosForm() override;

  void ElegirNivel(const QString& nivel);
  void ElegirCurso(const QString& curso);
  void GuardarClick();
  void CancelarClick();
  // "&cambiar &Texto": the current book becomes the former one and the row waits for the new.
  void CambiarTextoClick();
  // "&Anterior": the replaced book's title, authors, publisher and date of change.
  void TextoAnteriorClick();
  void EditorialesClick();
  void ExistenciasClick();
  // The printed catalogue: 1 the chosen course, 2 the courses of the chosen level, 3 all.
  void Imprimir(int modo);

  common::ContextoPrincipal& Principal;
  data::TableDataset* Libros;
  QComboBox* NivelBoxEdit;
  QComboBox* CursoBoxEdit;
  ui::DbGrid* wwDBGrid1;
  ui::DbNavigator* DBNavigator1;
  QGroupBox* GrupoBoxDatosLibro;
  ui::DbEditCombo* EditorialCombo;
  QLabel* Label2;
  QLabel* Label4;
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;
  QPushButton* BotonCambiar;
  QPushButton* BotonTextoAnterior;
  QPushButton* BotonEditoriales;
  QPushButton* BitBtn2;
  QPushButton* BotonImprimir;
  QPushButton* BitBtn1;

 protected:
  void done(int r) override;

 private:
  void MuestraLibros(bool si);
  void FinCambio();
  void CargaEditoriales();
  QString nivel_, curso_;
  QStringList niveles_, descripciones_, asignaturas_;
};

}  // namespace tav::services
