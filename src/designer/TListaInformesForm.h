#pragma once
// "Informes": the school's own designed models of one kind (report cards, pupil labels, teacher
// labels, free pupil or teacher reports), listed from INFORMES by their description, previewed,
// printed, drawn anew, edited and deleted. The models are files of the program folder: a row
// keeps only the file's name, and every reader joins it to the program folder, so a row never
// reaches a file anywhere else.
//
// The opener sets TipoInforme (TBN, TEA, TLA, TEP or TLP) before showing it; the kind is read on
// each activation. A read-only user (Tag 2, or a read-only window) only previews and prints.
#include <QDialog>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "designer/Designer.h"

class QLabel;
class QPushButton;

namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
}

namespace tav::designer {

class TListaInformesForm : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString TipoInforme MEMBER TipoInforme)
 public:
  static constexpr int ContextoAyuda = 20500;

  // What the list asks of the designer: AbrirInforme of Designer.h for this form's context, with
  // the list as the designer's parent.
  using Abridor = std::function<ResultadoInforme(const QString& Fichero, int Tipo,
                                                 const QString& Accion, QWidget* parent)>;

  // Opens INFORMES; throws the engine's error when it cannot be opened.
  TListaInformesForm(common::ContextoPrincipal& principal, Abridor abrirInforme,
                     QWidget* parent = nullptr);

  // The kind the list shows: "TBN", "TEA", "TLA", "TEP" or "TLP".
  QString TipoInforme;

  // Each activation: captions by kind, the rows of the kind only, the first one selected, and
  // for a read-only user no button that writes.
  void FormActivate();

  void VistaPreviaClick();
  void ImprimirClick();
  void EditarClick();
  void NuevoClick();
  void BorrarClick();

  // The model file of the selected row: the program folder and the file name part of ARCHIVO
  // (a stored folder is ignored). Empty when no row is selected or the name is no file name.
  QString RutaModelo() const;
  // The kind number AbrirInforme takes for a kind code: report cards 1, pupil labels 2, teacher
  // labels 4; the free reports (and any other code) 3, over the model's own data sets.
  static int NumeroDeTipo(const QString& tipo);
  // The file name part of a stored name, whichever separators it was written with.
  static QString NombreFichero(const QString& archivo);
  // A number for a new model that `enUso` does not refuse: a few random draws from 0 to 9999,
  // then the first free one; nothing when every number is taken.
  static std::optional<int> NumeroLibre(const std::function<bool(int)>& enUso);

  tav::data::TableDataset* Informes;
  tav::ui::DbGrid* wwDBGrid1;
  QLabel* LabelCarpeta;
  QPushButton* PrevlBtn;     // "Vista &Previa"
  QPushButton* ImprimitBtn;  // "&Imprimir", the default button
  QPushButton* EditBtn;
  QPushButton* NuevoBtn;
  QPushButton* BorrarBtn;
  QPushButton* SalirBtn;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool SoloConsulta() const;
  void Ejecutar(const QString& accion);
  void AplicarFiltro();
  // The file names (upper-cased) of every row of INFORMES, whatever its kind.
  QSet<QString> NombresEnLista() const;
  // The program folder's file of that name, found without regard to case.
  QString EnCarpeta(const QString& nombre) const;
  bool CabeEnArchivo(const QString& nombre);
  // The row of this kind whose ARCHIVO names the file `nombre` (compared without regard to case).
  std::optional<std::uint32_t> FilaDe(const QString& nombre);
  // Follows the designer's steps from the row the window started on (none for a new model), so
  // that every model it wrote in the program folder is listed once: an open moves the window to
  // the row listing the file opened (none when no row does) and "&Nuevo" to none; a save moves it
  // to the row listing the file written, else re-points the window's row to that file, else
  // appends a row for it. No file is deleted here: only "Borrar" deletes a model. Ends on the
  // window's last row and gives it.
  std::optional<std::uint32_t> SeguirDisenador(const QList<PasoInforme>& pasos,
                                               std::optional<std::uint32_t> fila);

  common::ContextoPrincipal& Principal;
  Abridor AbrirInforme;
  QString Carpeta;  // the program folder, ending in a separator
};

}  // namespace tav::designer
