// The texts the program ships in its TEXTOS.INI against what the printed records ask for: every
// kind with a record form, built on the small school of EscuelaCouCF.h with the shipped file
// alone, must find each text it reads there, with its factory value ("DEF"), in the section the
// texts editor shows for the kind. A text missing from the shipped file prints as a blank title
// or caption on an official record.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

#include "EscuelaCouCF.h"
#include "common/AjustesPrograma.h"
#include "core/IniFile.h"
#include "records/ActasImpresas.h"
#include "records/PreparacionActa.h"
#include "records/TiposActa.h"
#include "report/Page.h"
#include "report/TextMeasure.h"

namespace actastest {
namespace {

using namespace tav::records;
using tav::common::AjustesPrograma;
using tav::common::kTextosIni;
using tav::core::IniFile;

const QString kEnviado = tavtest::kProgramaConstruido + QStringLiteral("/TEXTOS.INI");

// The common kinds; the newer-law ones print designed reports, not record forms.
constexpr int kUltimoTipoComun = 32;

// The keys in the order of their numbers: T2 before T10, T20 before T20B.
QStringList Ordenadas(const QSet<QString>& claves) {
  QStringList out(claves.cbegin(), claves.cend());
  const auto numero = [](const QString& clave) {
    qsizetype fin = 1;
    while (fin < clave.size() && clave[fin].isDigit()) ++fin;
    return std::pair{clave.mid(1, fin - 1).toInt(), clave.mid(fin)};
  };
  std::sort(out.begin(), out.end(),
            [&](const QString& a, const QString& b) { return numero(a) < numero(b); });
  return out;
}

class TextosActaTest : public EscuelaCouCF {
 protected:
  void SetUp() override {
    EscuelaCouCF::SetUp();
    create("MODAL");
    asignatura("ESO2", "MAT", 1);  // the plan of Ana's pending MAT, for the pending-subjects record
    // The shipped texts in place of the ones the school fixtures write for their own tests.
    const QString programa = p.PathPrograma + kTextosIni;
    QFile::remove(programa);
    ASSERT_TRUE(QFile::copy(kEnviado, programa)) << kEnviado.toStdString();
  }

  // The choices of a record of `tipo`: the COU and vocational kinds on classes of their own
  // levels, every other kind on ESO 3 A, whose rows any record form can lay out.
  static EleccionActa EleccionPara(int tipo) {
    if (tipo == 8) return eleccionCou(true);
    if (tipo >= 10 && tipo <= 13) return eleccionCiclo(tipo);
    EleccionActa e = eleccion(tipo);
    e.CursoPend = "2";  // Ana has MAT of the second course pending
    e.diversificacion.lista = "ACN";
    return e;
  }

  // Every record a kind with a form prints from the dialog: the diversification kinds also
  // without the areas and as the areas' own record.
  struct Caso {
    int tipo, areas;
    QString nombre() const {
      return QStringLiteral("tipo %1 (%2, imprimir %3)")
          .arg(tipo)
          .arg(TiposComunes().value(tipo - 1))
          .arg(areas);
    }
  };
  static QList<Caso> Casos() {
    QList<Caso> out;
    for (int tipo = 1; tipo <= kUltimoTipoComun; ++tipo) {
      if (!TieneActaImpresa(tipo)) continue;
      out << Caso{tipo, 0};
      if (EsTipoDiversificacion(tipo)) out << Caso{tipo, 1} << Caso{tipo, 2};
    }
    return out;
  }

  // The record of the case, laid out, from the shipped texts alone; null, with the reason in
  // `motivo`, when the school could not make it.
  std::unique_ptr<MarcoActa> Construir(const Caso& c, QString* motivo) {
    EleccionActa e = EleccionPara(c.tipo);
    e.Firmas = true;  // the closing block has texts of its own
    e.diversificacion.imprimir = c.areas;
    DatosActa d;
    const ResultadoPreparacion r = PrepararDatosActa(p.Bases, e, d);
    if (!r.mensaje.isEmpty()) {
      *motivo = QStringLiteral("no se preparó: ") + r.mensaje;
      return nullptr;
    }
    QFile::remove(Copia());
    auto acta = ConstruirActaImpresa(p.Bases, d, p.Ano, r.avisos, c.areas, {});
    if (!acta) {
      *motivo = QStringLiteral("sin acta");
    } else if (!acta->Rechazo().isEmpty()) {
      *motivo = QStringLiteral("rechazada: ") + acta->Rechazo();
      acta.reset();
    } else {
      paginas = acta->Paginas();  // the calculated fields are worked out as the pages are laid out
    }
    return acta;
  }
  QString Copia() const { return AjustesPrograma::de(p.Bases, kTextosIni).copia(); }

  // What the record asked of the shipped file that the file does not hold.
  QStringList Faltas(const Caso& c, const MarcoActa& acta) const {
    // The complementary record of the diversification areas prints the ESO record's texts.
    const QString seccion = c.areas == 2 ? acta.Seccion() : TextosDeTipo(c.tipo).seccion;
    QStringList faltas;
    const QSet<QString>& pedidas = acta.ClavesPedidas();
    if (!pedidas.isEmpty() && acta.Seccion().compare(seccion, Qt::CaseInsensitive) != 0)
      faltas << QStringLiteral("lee la sección %1, el editor de textos muestra «%2»")
                    .arg(acta.Seccion(), seccion);
    const IniFile::Snapshot enviado = IniFile(kEnviado).snapshot();
    for (const QString& clave : Ordenadas(pedidas)) {
      if (enviado.readString(seccion, clave).isEmpty())
        faltas << clave;
      else if (enviado.readString(seccion, clave + QStringLiteral("DEF")).isEmpty())
        faltas << clave + QStringLiteral("DEF");
    }
    // A form that writes its own defaults found them missing from the shipped file.
    if (QFile::exists(Copia())) {
      const IniFile::Snapshot escrito = IniFile(Copia()).snapshot();
      for (const QString& s : escrito.sections())
        for (const QString& clave : escrito.keys(s))
          faltas << QStringLiteral("%1 (escrita por el acta en [%2])").arg(clave, s);
    }
    return faltas;
  }

  tav::report::Document paginas;
};

TEST_F(TextosActaTest, CadaActaConFormularioEncuentraTodosSusTextosEnElFicheroDelPrograma) {
  ASSERT_TRUE(QFile::exists(kEnviado));
  const QList<Caso> casos = Casos();
  ASSERT_FALSE(casos.isEmpty());
  QStringList informe;
  for (const Caso& c : casos) {
    QString motivo;
    const auto acta = Construir(c, &motivo);
    const QStringList faltas = acta ? Faltas(c, *acta) : QStringList{motivo};
    if (!faltas.isEmpty())
      informe << c.nombre() + QStringLiteral(": ") + faltas.join(QStringLiteral(", "));
  }
  EXPECT_TRUE(informe.isEmpty()) << informe.join(QStringLiteral("\n")).toStdString();
}

// The settings reader drops the blanks at the ends of a text, and several records join a
// caption to its value with none of their own: the shipped captions keep theirs ("Centro: "),
// so that no printed caption runs into its value ("Centro:IES Cervantes").
TEST_F(TextosActaTest, NingunRotuloImpresoSePegaASuValor) {
  // A colon followed by anything but a blank or a line to write on; the mark of a subject not
  // taken, ":::", aside.
  static const QRegularExpression pegado(QStringLiteral("[^:\\s]+:(?![\\s:_]|$)\\S*"));
  QStringList informe;
  for (const Caso& c : Casos()) {
    QString motivo;
    if (!Construir(c, &motivo)) {
      informe << c.nombre() + QStringLiteral(": ") + motivo;
      continue;
    }
    QStringList pegados;
    for (const auto& pagina : paginas.pages)
      for (const Texto& t : Textos(pagina))
        for (const auto& m : pegado.globalMatch(t.texto)) pegados << m.captured();
    pegados.removeDuplicates();
    if (!pegados.isEmpty())
      informe << c.nombre() + QStringLiteral(": ") + pegados.join(QStringLiteral(", "));
  }
  EXPECT_TRUE(informe.isEmpty()) << informe.join(QStringLiteral("\n")).toStdString();
}

// A caption printed alone in a box that cuts what runs past it fits that box whole.
TEST_F(TextosActaTest, CadaRotuloCabeEnSuCasilla) {
  static const tav::report::TextMeasure medida;
  QStringList informe;
  for (const Caso& c : Casos()) {
    QString motivo;
    const auto acta = Construir(c, &motivo);
    if (!acta) {
      informe << c.nombre() + QStringLiteral(": ") + motivo;
      continue;
    }
    const IniFile::Snapshot enviado = IniFile(kEnviado).snapshot();
    QSet<QString> rotulos;
    for (const QString& clave : acta->ClavesPedidas())
      rotulos << enviado.readString(acta->Seccion(), clave).trimmed();
    QStringList cortados;
    for (const auto& pagina : paginas.pages)
      for (const auto& item : pagina.items) {
        const auto* t = std::get_if<tav::report::TextItem>(&item);
        if (!t || !t->clip || t->lines.size() != 1) continue;
        const QString texto = t->lines.first().trimmed();
        const double ancho = medida.widthMm(t->font, texto);
        if (rotulos.contains(texto) && ancho > t->rect.width() + 0.01)
          cortados << QStringLiteral("«%1» (%2 mm en %3)")
                          .arg(texto)
                          .arg(ancho, 0, 'f', 1)
                          .arg(t->rect.width(), 0, 'f', 1);
      }
    cortados.removeDuplicates();
    if (!cortados.isEmpty())
      informe << c.nombre() + QStringLiteral(": ") + cortados.join(QStringLiteral(", "));
  }
  EXPECT_TRUE(informe.isEmpty()) << informe.join(QStringLiteral("\n")).toStdString();
}

// The texts editor restores a text from its "DEF" copy: in the shipped file every text has one,
// and it is the text itself.
TEST_F(TextosActaTest, CadaTextoDelFicheroDelProgramaTraeSuValorDeFabrica) {
  const IniFile::Snapshot enviado = IniFile(kEnviado).snapshot();
  QStringList distintos;
  int textos = 0;
  for (const QString& s : enviado.sections())
    for (const QString& clave : enviado.keys(s)) {
      const bool esDef = clave.endsWith(QStringLiteral("DEF"), Qt::CaseInsensitive);
      const QString otra = esDef ? clave.chopped(3) : clave + QStringLiteral("DEF");
      if (!enviado.valueExists(s, otra))
        distintos << QStringLiteral("[%1] %2 sin %3").arg(s, clave, otra);
      else if (!esDef && enviado.readString(s, clave) != enviado.readString(s, otra))
        distintos << QStringLiteral("[%1] %2").arg(s, clave);
      textos += esDef ? 0 : 1;
    }
  EXPECT_GT(textos, 0);
  EXPECT_TRUE(distintos.isEmpty()) << distintos.join(QStringLiteral("\n")).toStdString();
}

}  // namespace
}  // namespace actastest
