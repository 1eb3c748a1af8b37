#pragma once
// The picture area of the inventory forms: an article's picture drawn shrunk to fit a box of
// 345 × 291 pixels, or, after "Expandir", at its own size with scroll bars; "Contraer" shrinks it
// again by the scale last worked out.
#include <QPixmap>
#include <QWidget>

class QImageReader;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tav::core {
class HeldFolder;
}

namespace tav::services {

class VisorGrafico : public QWidget {
  Q_OBJECT
 public:
  explicit VisorGrafico(QWidget* parent = nullptr);

  // Shows the picture file; a missing file is reported and nothing is shown. Throws
  // core::UserError when the file cannot be read as a picture.
  void MuestraGrafico(const QString& fichero);
  // The same for the picture `nombre` of a folder held open, read through what was opened.
  void MuestraGrafico(const core::HeldFolder& carpeta, const QString& nombre);
  // No picture: the buttons and the picture hidden, the box at its empty size.
  void Oculta();
  void ExpandirClick();
  void ContraerClick();
  double Escala() const { return escala_; }

  QScrollArea* ScrollBox1;
  QLabel* ImagenArticulo;
  QPushButton* BotonExpandir;
  QPushButton* BotonContraer;

 private:
  void NoExiste(const QString& fichero);
  void Muestra(QImageReader& lector, const QString& fichero);
  void Reduce();
  QPixmap imagen_;
  double escala_ = 1;
};

}  // namespace tav::services
