#include "PreviewWindow.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "PageView.h"
#include "Renderer.h"

namespace tav::report {

namespace {

// Lays its widgets out left to right, each row's centred on one line, and goes on to a new row
// when the next one does not fit.
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(2, 2, 2, 2);
    setSpacing(2);
  }
  ~FlowLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }

  void addItem(QLayoutItem* item) override { items_.append(item); }
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
  }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    arrange(rect, true);
  }
  // All on one row.
  QSize sizeHint() const override {
    int width = 0, height = 0;
    for (QLayoutItem* item : items_) {
      width += item->sizeHint().width() + spacing();
      height = qMax(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width - spacing() + m.left() + m.right(), height + m.top() + m.bottom());
  }
  // The widest one alone.
  QSize minimumSize() const override {
    QSize size;
    for (QLayoutItem* item : items_) size = size.expandedTo(item->sizeHint());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
  }

 private:
  // Places the items in rect when `place`; returns the height they take.
  int arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    for (qsizetype first = 0; first < items_.size();) {
      // One row: as many as fit, at least one.
      qsizetype end = first;
      int width = 0, height = 0;
      while (end < items_.size()) {
        const QSize size = items_[end]->sizeHint();
        const int next = width + (end > first ? spacing() : 0) + size.width();
        if (end > first && next > area.width()) break;
        width = next;
        height = qMax(height, size.height());
        ++end;
      }
      int x = area.x();
      for (qsizetype i = first; place && i < end; ++i) {
        const QSize size = items_[i]->sizeHint();
        items_[i]->setGeometry(QRect(QPoint(x, y + (height - size.height()) / 2), size));
        x += size.width() + spacing();
      }
      y += height + spacing();
      first = end;
    }
    return y - spacing() - rect.y() + contentsMargins().bottom();
  }

  QList<QLayoutItem*> items_;
};

// The small pictures the buttons show when the window is too narrow for their captions.
enum class Glyph { ZoomIn, ZoomOut, WholePage, PageWidth, Print, Pdf };

QIcon glyph(Glyph g, const QPalette& palette) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(palette.color(QPalette::ButtonText), 1.5));
  auto page = [&p](const QRectF& r) {
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
  };
  switch (g) {
    case Glyph::ZoomIn:
    case Glyph::ZoomOut:
      p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
      p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
      p.drawLine(QPointF(4, 6), QPointF(8, 6));
      if (g == Glyph::ZoomIn) p.drawLine(QPointF(6, 4), QPointF(6, 8));
      break;
    case Glyph::WholePage:
      page(QRectF(3.5, 1.5, 9, 13));
      break;
    case Glyph::PageWidth:
      page(QRectF(1.5, 3.5, 13, 9));
      p.drawLine(QPointF(4, 8), QPointF(12, 8));
      p.drawLine(QPointF(4, 8), QPointF(6, 6));
      p.drawLine(QPointF(4, 8), QPointF(6, 10));
      p.drawLine(QPointF(12, 8), QPointF(10, 6));
      p.drawLine(QPointF(12, 8), QPointF(10, 10));
      break;
    case Glyph::Print:
      page(QRectF(4.5, 1.5, 7, 5));
      p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
      page(QRectF(4.5, 10.5, 7, 4));
      break;
    case Glyph::Pdf: {
      page(QRectF(2.5, 1.5, 11, 13));
      QFont f = p.font();
      f.setPixelSize(6);
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRectF(2.5, 1.5, 11, 13), Qt::AlignCenter, QStringLiteral("PDF"));
      break;
    }
  }
  return QIcon(pixmap);
}

}  // namespace

PreviewWindow::PreviewWindow(Document doc, const QString& title, QWidget* parent)
    : PreviewWindow(nullptr, std::move(doc), title, parent) {}

PreviewWindow::PreviewWindow(PageFile pages, const QString& title, QWidget* parent)
    : PreviewWindow(std::make_unique<PageFile>(std::move(pages)), Document(), title, parent) {}

PreviewWindow::PreviewWindow(std::unique_ptr<PageFile> file, Document doc, const QString& title,
                             QWidget* parent)
    : QDialog(parent), doc_(std::move(doc)), file_(std::move(file)) {
  pages_ = file_ ? static_cast<const Pages*>(file_.get()) : &doc_;
  setWindowTitle(title);
  view_ = new PageView(*pages_, this);

  // When the window is too narrow for the captions, the buttons that have a picture show it
  // instead (compactBar); only when even that does not fit do they go on to a second row. Every
  // one of them stays in view, whatever the width.
  auto* bar = new QWidget(this);
  bar_ = bar;
  bar->setObjectName(QStringLiteral("BarraVistaPrevia"));
  auto* flow = new FlowLayout(bar);
  auto button = [this, bar, flow](const QString& text, const QString& hint, auto&& slot,
                                  std::optional<Glyph> picture = std::nullopt) {
    auto* action = new QAction(text, this);
    if (!hint.isEmpty()) action->setToolTip(hint);
    connect(action, &QAction::triggered, this, slot);
    auto* b = new QToolButton(bar);
    b->setDefaultAction(action);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (picture) {
      action->setIcon(glyph(*picture, palette()));
      action->setToolTip(QString(text).remove(QStringLiteral("...")));
      compactable_.append(b);
    }
    flow->addWidget(b);
  };
  auto separator = [bar, flow] {
    auto* line = new QFrame(bar);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    flow->addWidget(line);
  };
  button(QStringLiteral("|<"), QStringLiteral("Primera página"), [this] { goToPage(1); });
  button(QStringLiteral("<"), QStringLiteral("Página anterior"),
         [this] { goToPage(currentPage() - 1); });
  pageLabel_ = new QLabel(bar);
  flow->addWidget(pageLabel_);
  connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &PreviewWindow::updatePageLabel);
  button(QStringLiteral(">"), QStringLiteral("Página siguiente"),
         [this] { goToPage(currentPage() + 1); });
  button(QStringLiteral(">|"), QStringLiteral("Última página"),
         [this] { goToPage(pages_->pageCount()); });
  separator();
  button(QStringLiteral("Ampliar"), QString(), [this] { setZoom(zoom() * 1.25); }, Glyph::ZoomIn);
  button(QStringLiteral("Reducir"), QString(), [this] { setZoom(zoom() / 1.25); }, Glyph::ZoomOut);
  button(QStringLiteral("Página entera"), QString(), [this] { view_->fitInView(); },
         Glyph::WholePage);
  button(QStringLiteral("Ancho de página"), QString(), [this] { view_->fitToWidth(); },
         Glyph::PageWidth);
  separator();
  button(QStringLiteral("Imprimir..."), QString(), [this] { printClicked(); }, Glyph::Print);
  button(QStringLiteral("Exportar a PDF..."), QString(), [this] { exportClicked(); }, Glyph::Pdf);
  button(QStringLiteral("Cerrar"), QString(), [this] { accept(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(view_);
  // A window of its own that may fill the screen, over the form that opened it.
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  fitToScreen(bar);
  updatePageLabel();
}

void PreviewWindow::fitToScreen(QWidget* bar) {
  // The window manager's frame is not known before the window is shown: room is kept for it.
  constexpr int kFrameWidth = 16, kFrameHeight = 48;
  const QScreen* s = parentWidget() ? parentWidget()->screen() : screen();
  const QRect area = s->availableGeometry();
  const QSize room(area.width() - kFrameWidth, area.height() - kFrameHeight);
  const int height = room.height();
  // As wide as the whole page needs with the bar on one row (its pictures in place of captions
  // when that is too narrow for them), or on two when even that does not fit.
  int width = qMin(view_->widthForWholePage(height - bar->sizeHint().height()), room.width());
  compactBar(width);
  if (bar->sizeHint().width() > width)
    width = qMin(view_->widthForWholePage(height - bar->heightForWidth(width)), room.width());
  resize(width, height);
  QRect r(QPoint(), QSize(width + kFrameWidth, height + kFrameHeight));
  r.moveCenter(area.center());
  move(r.topLeft());
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::compactBar(int width) {
  for (QToolButton* b : std::as_const(compactable_)) b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (bar_->sizeHint().width() <= width) return;
  for (QToolButton* b : std::as_const(compactable_)) b->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  compactBar(width());
}

int PreviewWindow::currentPage() const { return view_->currentPage(); }

void PreviewWindow::goToPage(int page) {
  view_->goToPage(page);
  updatePageLabel();
}

double PreviewWindow::zoom() const { return view_->zoom(); }

void PreviewWindow::setZoom(double factor) {
  view_->setZoom(factor);
  updatePageLabel();
}

void PreviewWindow::updatePageLabel() {
  pageLabel_->setText(
      QStringLiteral(" Página %1 de %2 ").arg(currentPage()).arg(pages_->pageCount()));
}

void PreviewWindow::printClicked() {
  PrintOptions options;
  options.showDialog = true;
  printDocument(*pages_, options, this);
}

namespace {

// A box of the export with the program's Spanish button, whether or not Qt's own Spanish
// catalogue is installed.
void tellExport(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, QStringLiteral("Exportar a PDF"), text, QMessageBox::NoButton, parent);
  box.setDefaultButton(box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole));
  box.exec();
}

}  // namespace

void PreviewWindow::exportClicked() {
  const QString file = QFileDialog::getSaveFileName(
      this, QStringLiteral("Exportar a PDF"), QString(), QStringLiteral("Documentos PDF (*.pdf)"));
  if (!file.isEmpty()) exportTo(file);
}

QString PreviewWindow::exportTo(const QString& fileName) {
  const QString file = QFileInfo(fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                                     ? fileName
                                     : fileName + QStringLiteral(".pdf"))
                           .absoluteFilePath();
  QString error;
  if (!exportPdf(*pages_, file, &error)) {
    tellExport(this, QMessageBox::Warning, error);
    return {};
  }
  // Said, so that the user knows the export ended and where to find the file.
  const int n = pages_->pageCount();
  tellExport(this, QMessageBox::Information,
             QStringLiteral("Se ha guardado el documento en PDF (%1 %2) en:\n%3")
                 .arg(n)
                 .arg(n == 1 ? QStringLiteral("página") : QStringLiteral("páginas"),
                      QDir::toNativeSeparators(file)));
  return file;
}

void showPreview(const Document& doc, const QString& title, QWidget* parent) {
  PreviewWindow w(doc, title, parent);
  w.exec();
}

}  // namespace tav::report
