#pragma once
// "Textos de actas": the fixed texts of one kind of record or label (a section of TEXTOS.INI),
// one row per key, for the school to reword. The rows are T1 to T60 and every further text key
// the section holds (T61 and on, keys such as T5B), so that every text a record prints can be
// edited. "&Defecto" puts the key's shipped default (the key followed by "DEF") into the current
// row; OK writes every row without the blanks around it into the installation's copy of the file.
#include <QDialog>
#include <QStringList>

class QPushButton;
class QTableWidget;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::records {

class TFormTextosActas : public QDialog {
  Q_OBJECT
 public:
  explicit TFormTextosActas(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // Loads the section's texts into the grid, one row per key (a missing key is an empty row).
  void CargarTextos(const QString& seccion);
  const QString& Seccion() const { return Seccion_; }
  // The key of each row, in the grid's order.
  const QStringList& Claves() const { return Claves_; }

  QTableWidget* SGTextos;
  QPushButton* BOK;
  QPushButton* BitBtn2;
  QPushButton* BDef;
  QPushButton* BitBtn3;

  void BOKClick();
  void BDefClick();

 private:
  common::ContextoPrincipal& Principal;
  QString Seccion_;
  QStringList Claves_;
};

// The text keys of a section whose keys are `claves` (as the file holds them, defaults
// included): T1 to T60, then further numbered keys up to the highest, then the others in order.
QStringList ClavesDeTextos(const QStringList& claves);

}  // namespace tav::records
