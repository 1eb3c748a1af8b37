#pragma once
// Preparing a label form of a kind over a selection and reading its labels back from a PDF, one
// text per page. With TAV_ETIQUETAS_MUESTRAS set to a folder, each PDF is also kept there under
// the name the test gives it, to be looked at.
#include <QDir>
#include <QProcessEnvironment>
#include <memory>

#include "InformeTestSupport.h"
#include "labels/SeleccionEtiquetas.h"
#include "labels/TEtiqBase.h"
#include "report/Renderer.h"

namespace etiquetastest {

template <class Form>
std::unique_ptr<Form> Prepara(tav::common::ContextoPrincipal& p,
                              const tav::labels::SeleccionEtiquetas& s) {
  tav::labels::ContextoEtiquetas c{p, s, 0, {}, nullptr};
  auto f = std::make_unique<Form>(c);
  f->PreparaEtiquetas();
  return f;
}

inline QStringList Paginas(tav::labels::TEtiqBase& f, const QString& muestra) {
  const tav::report::Document doc = f.Paginas();
  const QString carpeta =
      QProcessEnvironment::systemEnvironment().value(QStringLiteral("TAV_ETIQUETAS_MUESTRAS"));
  if (!carpeta.isEmpty()) tav::report::exportPdf(doc, QDir(carpeta).filePath(muestra + ".pdf"));
  QStringList paginas = informetest::textoPdf(doc).split(QChar('\f'));
  if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
  return paginas;
}

}  // namespace etiquetastest
