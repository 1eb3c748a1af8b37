#include "PreviewWindow.h"

#include "Renderer.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace tav::report {

PreviewWindow::PreviewWindow(Document doc, QWidget* parent)
    : QDialog(parent), doc_(std::move(doc)), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setWindowTitle(QStringLiteral("Vista previa"));
    printer_->setResolution(kPrinterDpi);
    setUpPrinter(*printer_, doc_.setup);

    view_ = new QPrintPreviewWidget(printer_.get(), this);
    connect(view_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* p) { renderToPrinter(doc_, *p); });
    connect(view_, &QPrintPreviewWidget::previewChanged, this, &PreviewWindow::updatePageLabel);

    auto* bar = new QToolBar(this);
    bar->addAction(QStringLiteral("|<"), this, [this] { goToPage(1); })->setToolTip(QStringLiteral("Primera página"));
    bar->addAction(QStringLiteral("<"), this, [this] { goToPage(currentPage() - 1); })
        ->setToolTip(QStringLiteral("Página anterior"));
    pageLabel_ = new QLabel(this);
    bar->addWidget(pageLabel_);
    bar->addAction(QStringLiteral(">"), this, [this] { goToPage(currentPage() + 1); })
        ->setToolTip(QStringLiteral("Página siguiente"));
    bar->addAction(QStringLiteral(">|"), this, [this] { goToPage(doc_.pageCount()); })
        ->setToolTip(QStringLiteral("Última página"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("Ampliar"), this, [this] { view_->zoomIn(1.25); });
    bar->addAction(QStringLiteral("Reducir"), this, [this] { view_->zoomOut(1.25); });
    bar->addAction(QStringLiteral("Página entera"), view_, &QPrintPreviewWidget::fitInView);
    bar->addAction(QStringLiteral("Ancho de página"), view_, &QPrintPreviewWidget::fitToWidth);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Imprimir..."), this, &PreviewWindow::printClicked);
    bar->addAction(QStringLiteral("Exportar a PDF..."), this, &PreviewWindow::exportClicked);
    bar->addAction(QStringLiteral("Cerrar"), this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(view_);
    resize(800, 900);
    view_->updatePreview();
    updatePageLabel();
}

PreviewWindow::~PreviewWindow() = default;

int PreviewWindow::currentPage() const { return view_->currentPage(); }

void PreviewWindow::goToPage(int page) {
    view_->setCurrentPage(qBound(1, page, qMax(1, doc_.pageCount())));
    updatePageLabel();
}

double PreviewWindow::zoom() const { return view_->zoomFactor(); }

void PreviewWindow::setZoom(double factor) { view_->setZoomFactor(factor); }

void PreviewWindow::updatePageLabel() {
    pageLabel_->setText(QStringLiteral(" Página %1 de %2 ").arg(currentPage()).arg(doc_.pageCount()));
}

void PreviewWindow::printClicked() {
    PrintOptions options;
    options.showDialog = true;
    printDocument(doc_, options, this);
}

void PreviewWindow::exportClicked() {
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar a PDF"), QString(),
                                                      QStringLiteral("Documentos PDF (*.pdf)"));
    if (file.isEmpty())
        return;
    QString error;
    if (!exportPdf(doc_, file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? file : file + QStringLiteral(".pdf"),
                   &error))
        QMessageBox::warning(this, QStringLiteral("Exportar a PDF"), error);
}

void showPreview(const Document& doc, const QString& title, QWidget* parent) {
    PreviewWindow w(doc, parent);
    if (!title.isEmpty())
        w.setWindowTitle(title);
    w.exec();
}

}  // namespace tav::report
