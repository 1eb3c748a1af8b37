#pragma once
// The page being read, pixel for pixel, with the rectangles the reading code drew on it (the
// probes of the recognition, in red). It knows nothing of sheets: a picture and a list of
// rectangles in the picture's pixels.
#include <QImage>
#include <QRect>
#include <QVector>
#include <QWidget>

namespace tav::reader {

class VistaPagina : public QWidget {
  Q_OBJECT
 public:
  explicit VistaPagina(QWidget* parent = nullptr);

  // Shows `pagina` at its own size (the widget takes that size, so a scroll area around it
  // scrolls) with `rectangulos` over it.
  void MostrarPagina(const QImage& pagina, const QVector<QRect>& rectangulos = {});
  // Adds rectangles to those shown, as the reading code finds them.
  void AnadirRectangulos(const QVector<QRect>& rectangulos);

  const QImage& Pagina() const { return pagina_; }
  const QVector<QRect>& Rectangulos() const { return rectangulos_; }
  // The page with its rectangles as shown.
  QImage Dibujo() const;

  QSize sizeHint() const override { return pagina_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void pintar(QPainter& p) const;
  QImage pagina_;
  QVector<QRect> rectangulos_;
};

}  // namespace tav::reader
