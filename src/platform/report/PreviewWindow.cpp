#include "PreviewWindow.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "PageView.h"
#include "Renderer.h"

namespace tav::report {

PreviewWindow::PreviewWindow(Document doc, QWidget* parent)
    : PreviewWindow(nullptr, std::move(doc), parent) {}

PreviewWindow::PreviewWindow(PageFile pages, QWidget* parent)
    : PreviewWindow(std::make_unique<PageFile>(std::move(pages)), Document(), parent) {}

PreviewWindow::PreviewWindow(std::unique_ptr<PageFile> file, Document doc, QWidget* parent)
    : QDialog(parent), doc_(std::move(doc)), file_(std::move(file)) {
  pages_ = file_ ? static_cast<const Pages*>(file_.get()) : &doc_;
  setWindowTitle(QStringLiteral("Vista previa"));
  view_ = new PageView(*pages_, this);

  auto* bar = new QToolBar(this);
  bar->addAction(QStringLiteral("|<"), this, [this] { goToPage(1); })
      ->setToolTip(QStringLiteral("Primera página"));
  bar->addAction(QStringLiteral("<"), this, [this] { goToPage(currentPage() - 1); })
      ->setToolTip(QStringLiteral("Página anterior"));
  pageLabel_ = new QLabel(this);
  bar->addWidget(pageLabel_);
  connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &PreviewWindow::updatePageLabel);
  bar->addAction(QStringLiteral(">"), this, [this] { goToPage(currentPage() + 1); })
      ->setToolTip(QStringLiteral("Página siguiente"));
  bar->addAction(QStringLiteral(">|"), this, [this] { goToPage(pages_->pageCount()); })
      ->setToolTip(QStringLiteral("Última página"));
  bar->addSeparator();
  bar->addAction(QStringLiteral("Ampliar"), this, [this] { setZoom(zoom() * 1.25); });
  bar->addAction(QStringLiteral("Reducir"), this, [this] { setZoom(zoom() / 1.25); });
  bar->addAction(QStringLiteral("Página entera"), this, [this] { view_->fitInView(); });
  bar->addAction(QStringLiteral("Ancho de página"), this, [this] { view_->fitToWidth(); });
  bar->addSeparator();
  bar->addAction(QStringLiteral("Imprimir..."), this, &PreviewWindow::printClicked);
  bar->addAction(QStringLiteral("Exportar a PDF..."), this, &PreviewWindow::exportClicked);
  bar->addAction(QStringLiteral("Cerrar"), this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar);
  layout->addWidget(view_);
  resize(800, 900);
  updatePageLabel();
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
