#include "PreviewWindow.h"

#include <QAction>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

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

}  // namespace

PreviewWindow::PreviewWindow(Document doc, QWidget* parent)
    : PreviewWindow(nullptr, std::move(doc), parent) {}

PreviewWindow::PreviewWindow(PageFile pages, QWidget* parent)
    : PreviewWindow(std::make_unique<PageFile>(std::move(pages)), Document(), parent) {}

PreviewWindow::PreviewWindow(std::unique_ptr<PageFile> file, Document doc, QWidget* parent)
    : QDialog(parent), doc_(std::move(doc)), file_(std::move(file)) {
  pages_ = file_ ? static_cast<const Pages*>(file_.get()) : &doc_;
  setWindowTitle(QStringLiteral("Vista previa"));
  view_ = new PageView(*pages_, this);

  // The buttons go on to a second row when the window is too narrow for one: every one of them
  // stays in view, whatever the width.
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("BarraVistaPrevia"));
  auto* flow = new FlowLayout(bar);
  auto button = [this, bar, flow](const QString& text, const QString& hint, auto&& slot) {
    auto* action = new QAction(text, this);
    if (!hint.isEmpty()) action->setToolTip(hint);
    connect(action, &QAction::triggered, this, slot);
    auto* b = new QToolButton(bar);
    b->setDefaultAction(action);
    b->setAutoRaise(true);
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
  button(QStringLiteral("Ampliar"), QString(), [this] { setZoom(zoom() * 1.25); });
  button(QStringLiteral("Reducir"), QString(), [this] { setZoom(zoom() / 1.25); });
  button(QStringLiteral("Página entera"), QString(), [this] { view_->fitInView(); });
  button(QStringLiteral("Ancho de página"), QString(), [this] { view_->fitToWidth(); });
  separator();
  button(QStringLiteral("Imprimir..."), QString(), [this] { printClicked(); });
  button(QStringLiteral("Exportar a PDF..."), QString(), [this] { exportClicked(); });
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
  // As wide as the whole page needs with the bar on one row, or on two when the screen is narrow.
  int width = qMin(view_->widthForWholePage(height - bar->sizeHint().height()), room.width());
  if (bar->sizeHint().width() > width)
    width = qMin(view_->widthForWholePage(height - bar->heightForWidth(width)), room.width());
  resize(width, height);
  QRect r(QPoint(), QSize(width + kFrameWidth, height + kFrameHeight));
  r.moveCenter(area.center());
  move(r.topLeft());
}

PreviewWindow::~PreviewWindow() = default;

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

void PreviewWindow::exportClicked() {
  const QString file = QFileDialog::getSaveFileName(
      this, QStringLiteral("Exportar a PDF"), QString(), QStringLiteral("Documentos PDF (*.pdf)"));
  if (file.isEmpty()) return;
  QString error;
  if (!exportPdf(*pages_,
                 file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                     ? file
                     : file + QStringLiteral(".pdf"),
                 &error))
    QMessageBox::warning(this, QStringLiteral("Exportar a PDF"), error);
}

void showPreview(const Document& doc, const QString& title, QWidget* parent) {
  PreviewWindow w(doc, parent);
  if (!title.isEmpty()) w.setWindowTitle(title);
  w.exec();
}

}  // namespace tav::report
