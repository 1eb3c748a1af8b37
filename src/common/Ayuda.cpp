/*
 * Finds the help file in the program folder and opens it through the context's services, at a
 * topic when one is known. MostrarAyuda turns a context number into an anchor, while BuscarAyuda
 * takes the headings of an HTML copy and lets the user choose one. Both open the file through
 * AbrirAyudaEn, which reports a failure; with no file at all they show a message and stop.
 */
#include "common/Ayuda.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QUrl>

#include "common/ContextoPrincipal.h"
#include "common/TBuscarAyudaForm.h"
#include "core/Files.h"
#include "ui/Forms.h"
#include "ui/MessageBox.h"

namespace tav::common {

namespace {

bool EsHtml(const QString& fichero) {
  // Lowered because the file is found whatever its case on disk, so the name may come back as
  // TAV32P.HTM.
  const QString ext = QFileInfo(fichero).suffix().toLower();
  return ext == QLatin1String("htm") || ext == QLatin1String("html");
}

// Names the copies the program can show, which is what the school can put in place; the old
// file, which the desktop cannot show, would only send it looking for a viewer.
void SinFichero(QWidget* owner) {
  tav::ui::information(owner, QStringLiteral("No hay fichero de ayuda: copie la ayuda como "
                                             "TAV32p.htm o TAV32p.pdf en la carpeta del programa."));
}

}  // namespace

QString FicheroAyuda(const ContextoPrincipal& Principal) {
  const QString carpeta =
      Principal.PathPrograma.isEmpty() ? Principal.Raiz.programFolder() : Principal.PathPrograma;
  // The order is the preference, as the first file found wins: .htm is taken over .pdf, and .HLP
  // only when there is nothing else.
  for (const char* extension : {".htm", ".html", ".pdf", ".HLP"}) {
    const QString nombre = QStringLiteral("TAV32p") + QString::fromLatin1(extension);
    const QString fichero = tav::core::findFileNoCase(QDir(carpeta).filePath(nombre));
    if (!fichero.isEmpty()) return fichero;
  }
  return {};
}

bool AbrirAyudaEn(QWidget* owner, ContextoPrincipal& Principal, const QString& fichero,
                  const QString& ancla) {
  QUrl url = QUrl::fromLocalFile(fichero);
  // Setting an empty fragment could leave a bare "#" at the end of the address.
  if (!ancla.isEmpty()) url.setFragment(ancla);
  if (Principal.Servicios().AbrirUrl(url)) return true;
  tav::ui::information(owner, QStringLiteral("No se puede abrir el fichero de ayuda %1.")
                                  .arg(QDir::toNativeSeparators(fichero)));
  return false;
}

void MostrarAyuda(QWidget* owner, ContextoPrincipal& Principal, int contexto) {
  const QString fichero = FicheroAyuda(Principal);
  if (fichero.isEmpty()) {
    SinFichero(owner);
    return;
  }
  QString ancla;
  if (contexto != 0) {
    const QString numero = QString::number(contexto);
    if (EsHtml(fichero))
      ancla = numero;
    else if (QFileInfo(fichero).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
      ancla = QStringLiteral("nameddest=") + numero;
  }
  AbrirAyudaEn(owner, Principal, fichero, ancla);
}

QList<TemaAyuda> TemasAyuda(const QString& html) {
  // The lazy body and the back-reference end a heading at the first closing tag of its own level;
  // a greedy body would join two h2 headings into one. The dot also matches line breaks, so a
  // heading may span lines.
  static const QRegularExpression encabezado(
      QStringLiteral(R"re(<h([1-6])\b([^>]*)>(.*?)</h\1\s*>)re"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression id(
      QStringLiteral(R"re(\bid\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
      QRegularExpression::CaseInsensitiveOption);
  QList<TemaAyuda> temas;
  for (auto it = encabezado.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    const auto i = id.match(m.captured(2));
    if (!i.hasMatch()) continue;
    // An id is written in double quotes, single quotes or none, and only the group for that form
    // holds text, so joining the three gives the value.
    const QString ancla = i.captured(1) + i.captured(2) + i.captured(3);
    // Tags go, entities are decoded and runs of white space become one blank: "<b>Textos</b>
    // para" gives "Textos para".
    const QString titulo =
        QTextDocumentFragment::fromHtml(m.captured(3)).toPlainText().simplified();
    if (ancla.isEmpty() || titulo.isEmpty()) continue;
    temas << TemaAyuda{titulo, ancla};
  }
  return temas;
}

void BuscarAyuda(QWidget* owner, ContextoPrincipal& Principal) {
  const QString fichero = FicheroAyuda(Principal);
  if (fichero.isEmpty()) {
    SinFichero(owner);
    return;
  }
  if (!EsHtml(fichero)) {
    AbrirAyudaEn(owner, Principal, fichero, {});
    return;
  }
  QFile f(fichero);
  // A file that cannot be read gives no topics, the same as one without marked headings, and both
  // are opened at the top.
  const QList<TemaAyuda> temas =
      f.open(QIODevice::ReadOnly) ? TemasAyuda(QString::fromUtf8(f.readAll())) : QList<TemaAyuda>{};
  if (temas.isEmpty()) {
    AbrirAyudaEn(owner, Principal, fichero, {});
    return;
  }
  QString elegido;
  // The choice is copied out in the callback, because the dialog must not be used after this call.
  // Cancelling leaves it empty and nothing is opened.
  tav::ui::execAndDelete(new TBuscarAyudaForm(temas, owner), [&elegido](TBuscarAyudaForm& d) {
    if (d.result() == QDialog::Accepted) elegido = d.Elegido();
  });
  if (!elegido.isEmpty()) AbrirAyudaEn(owner, Principal, fichero, elegido);
}

}  // namespace tav::common
