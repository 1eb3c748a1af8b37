#pragma once
// "Rejillas de notas": the property dialog of the report card's grade grid. It is loaded from a
// grid (cargar), shown modally, and on "Aceptar" its values are written back into the grid
// (escribir); ShowGridBoletProperties (TQRDesignGridBolet.h) does the three steps. Colours and
// fonts are chosen in the colour and font dialogs on values held by this dialog, so that the grid
// changes only when the user confirms.
#include <QColor>
#include <QDialog>
#include <functional>

#include "report/Page.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tav::designer {

class TQRDesignGridBolet;

class TGridBoletPropertyForm : public QDialog {
  Q_OBJECT
 public:
  explicit TGridBoletPropertyForm(QWidget* parent = nullptr);

  // The colour and font dialogs: true, with the value changed, when the user confirmed. Tests put
  // their own in place so that nothing waits for a user.
  using ElegirColor = std::function<bool(QWidget* padre, QColor& color)>;
  using ElegirFuente = std::function<bool(QWidget* padre, report::FontSpec& fuente)>;
  static ElegirColor elegirColor;
  static ElegirFuente elegirFuente;

  void cargar(const TQRDesignGridBolet& rejilla);
  void escribir(TQRDesignGridBolet& rejilla) const;

  // Held until "Aceptar".
  QColor ColorBrocha, ColorPluma, ColorPrimeraCelda, ColorPrimeraFila, ColorPrimeraColumna;
  report::FontSpec CopiaFuenteTexto, CopiaFuenteTitulos;

  QGroupBox* GBPintar;
  QComboBox* BrushStyleComboBox;
  QPushButton* BitBtn3;
  QGroupBox* GBLapiz;
  QComboBox* PenModeComboBox;
  QComboBox* PenStyleComboBox;
  QLineEdit* PenWidthSpinEdit;
  QToolButton* PenWidthUp;
  QToolButton* PenWidthDown;
  QPushButton* BitBtn4;
  QLineEdit* ColumnsEdit;
  QLineEdit* RowsEdit;
  QToolButton* ColumnsUp;
  QToolButton* ColumnsDown;
  QToolButton* RowsUp;
  QToolButton* RowsDown;
  QCheckBox* TransparentCheckBox;
  QCheckBox* FCJoinedCheckBox;
  QCheckBox* FRJoinedCheckBox;
  QCheckBox* DFRLCheckBox;
  QPushButton* FirstColBitBtn;
  QPushButton* FirstRowBitBtn;
  QPushButton* FirstCellBitBtn;
  QPushButton* BFuenteTexto;
  QPushButton* BFuenteTitulos;
  QComboBox* CBAlignVertTextos;
  QComboBox* CBAlignVertTitulos;
  QComboBox* CBAlignHorizTextos;
  QComboBox* CBAlignHorizTitulos;
  QGroupBox* GBTamanos;
  QSpinBox* SELongNombreAsig;
  QSpinBox* SELongTextoNotas;
  QSpinBox* SELongAbrevNotas;
  QSpinBox* SELongTextoObs;
  QSpinBox* SEAltoLinea;
  QPushButton* OkButton;
  QPushButton* CancelButton;

 private:
  void colorDe(QColor& color);
  void fuenteDe(report::FontSpec& fuente);
};

}  // namespace tav::designer
