// The demonstration school's designed models run as the program runs them (the data side with the
// report card's content plugged in as the runner's entry plugs it) and written to PDF: what a
// family or a teacher gets on paper, read back with pdftotext.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <variant>

#include "BuildFolders.h"
#include "EjecucionTestSupport.h"
#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "dbf/Table.h"
#include "designer/AbrirInforme.h"
#include "designer/CamposAlumno.h"
#include "designer/Designer.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRDesignGridBolet.h"
#include "report/Renderer.h"
#include "report/TemplateXml.h"

namespace tav::designer {
namespace {

QString Texto(const QVariantMap& fila, const char* campo) {
  return fila.value(QLatin1String(campo)).toString().trimmed();
}

// The PDF is kept under the build folder's screenshots, to be looked at; the text is read from it
// page by page.
QStringList PaginasPdf(const report::Document& doc, const QString& nombre) {
  const QString dir = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(dir);
  const QString pdf = dir + QLatin1Char('/') + nombre + QStringLiteral(".pdf");
  QString error;
  EXPECT_TRUE(report::exportPdf(doc, pdf, &error)) << error.toStdString();
  QProcess p;
  p.start(QStringLiteral("pdftotext"),
          {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
           QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(60000));
  QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
  if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
  return paginas;
}

// The name as families read it on the card and the label: first name, then surnames.
QString NombreImpreso(const QVariantMap& a) {
  return Texto(a, "NOMBRE") + u' ' + Texto(a, "APELLIDO1");
}

class InformesDemoPdf : public tavtest::EscuelaDemoTest {
 protected:
  report::Report Modelo(const QString& archivo) {
    QString error;
    auto r = report::readTemplate(p().PathPrograma + archivo, &error, FabricaElementos);
    EXPECT_TRUE(r) << error.toStdString();
    return r ? *r : report::Report{};
  }

  // A group of 1st of ESO with a withdrawn pupil and pupils with grades of an evaluation: its
  // rows and the evaluation.
  struct Grupo {
    QList<QVariantMap> alumnos;
    QString turno, nivel, curso, grupo, evaluacion;
  };
  static Grupo GrupoConBaja() {
    const auto alumnos = tabla("ALUMNOS");
    const auto notas = tabla("ALUMNOT");
    for (const QVariantMap& b : alumnos) {
      if (!ejecuciontest::DeBaja(b) || Texto(b, "NIVEL") != "ESO") continue;
      Grupo g{{}, Texto(b, "TURNO"), "ESO", Texto(b, "CURSO"), Texto(b, "GRUPO"), {}};
      g.alumnos = ejecuciontest::AlumnosDe(alumnos, b.value("TURNO").toString(),
                                           b.value("NIVEL").toString(),
                                           b.value("CURSO").toString(), b.value("GRUPO").toString());
      for (const QVariantMap& a : g.alumnos)
        for (const QVariantMap& n : notas)
          if (!ejecuciontest::DeBaja(a) && n["EXPED"] == a["EXPED"] && !Texto(n, "NOT1").isEmpty())
            g.evaluacion = n["EXPEDEVAL"].toString().mid(6).trimmed();
      if (!g.evaluacion.isEmpty()) return g;
    }
    return {};
  }
  // The report cards of group `g` in its evaluation, first grade column.
  void ElegirGrupo(EjecucionInforme& e, const Grupo& g) {
    ConectarContenidoBoletin(e, p());
    e.Seleccion.Turno = g.turno;
    e.Seleccion.Nivel = g.nivel;
    e.Seleccion.Curso = g.curso;
    e.Seleccion.Grupo = g.grupo;
    e.Seleccion.Evaluaciones[0] = g.evaluacion;
    e.Seleccion.Notas[0] = true;
  }
};

TEST_F(InformesDemoPdf, AGroupsReportCardsGiveEachPupilOnceWithHisSubjectsAndGrades) {
  const Grupo g = GrupoConBaja();
  ASSERT_FALSE(g.evaluacion.isEmpty()) << "the demonstration school has a group with a withdrawal";
  EjecucionInforme e(p(), kBoletin);
  ElegirGrupo(e, g);
  BuscarUltimaEvaluacion(p(), e.Seleccion);
  const report::Document doc = e.Preparar(Modelo("INF1001.TBN"));
  const QStringList paginas = PaginasPdf(doc, "boletines-demo");
  EXPECT_TRUE(e.Avisos().isEmpty()) << e.Avisos().join('\n').toStdString();
  // A pupil's grids fit their boxes: no text of a card is written over another.
  for (const report::Page& pagina : doc.pages) {
    std::vector<const report::TextItem*> textos;
    for (const report::Primitive& p : pagina.items)
      if (const auto* t = std::get_if<report::TextItem>(&p);
          t && !t->lines.join(QString()).trimmed().isEmpty())
        textos.push_back(t);
    for (size_t i = 0; i < textos.size(); ++i)
      for (size_t j = i + 1; j < textos.size(); ++j) {
        const QRectF comun = textos[i]->rect.intersected(textos[j]->rect);
        EXPECT_FALSE(comun.width() > 0.5 && comun.height() > 0.5)
            << textos[i]->lines.join(' ').toStdString() << " / "
            << textos[j]->lines.join(' ').toStdString();
      }
  }

  // One page per pupil still in the group, each pupil on exactly one; the withdrawn on none.
  int enGrupo = 0;
  for (const QVariantMap& a : g.alumnos) {
    const QString nombre = NombreImpreso(a);
    SCOPED_TRACE(nombre.toStdString());
    enGrupo += !ejecuciontest::DeBaja(a);
    EXPECT_EQ(paginas.filter(nombre).size(), ejecuciontest::DeBaja(a) ? 0 : 1);
  }
  ASSERT_EQ(paginas.size(), enGrupo);
  // Every card counts its absences, none or some, in the period and in the year.
  EXPECT_EQ(paginas.filter(QRegularExpression(
                               QStringLiteral("Faltas \\(justificadas\\)\\s+\\d+ \\(\\d+\\)\\s+\\d+ \\(\\d+\\)")))
                .size(),
            enGrupo);
  const QString centro = Texto(tabla("CENTRO").value(0), "NOMBRE");
  ASSERT_FALSE(centro.isEmpty());
  EXPECT_EQ(paginas.filter(centro).size(), enGrupo);

  // The first pupil's card: each subject graded in the evaluation with its grade's text on its
  // line, as the grade tables hold them.
  QVariantMap alumno;
  for (const QVariantMap& a : g.alumnos)
    if (!ejecuciontest::DeBaja(a)) {
      alumno = a;
      break;
    }
  const QString pagina = paginas.filter(NombreImpreso(alumno)).value(0);
  QHash<QString, QString> asignaturas, escala;
  for (const QVariantMap& a : tabla("ASIGNOM"))
    asignaturas.insert(Texto(a, "COD"), Texto(a, "ASIGNATURA"));
  for (const QVariantMap& n : tabla("NOTAS"))
    if (Texto(n, "NIVEL") == g.nivel && Texto(n, "TIPO") == "1")
      escala.insert(Texto(n, "CLAVE"), Texto(n, "DESCRIPCIO"));
  const QStringList lineas = pagina.split(u'\n');
  int comprobadas = 0;
  for (const QVariantMap& n : tabla("ALUMNOT")) {
    if (n["EXPED"] != alumno["EXPED"] || n["EXPEDEVAL"].toString().mid(6).trimmed() != g.evaluacion)
      continue;
    const QString asignatura = asignaturas.value(Texto(n, "ASIG"));
    const QString nota = escala.value(Texto(n, "NOT1"));
    SCOPED_TRACE((asignatura + " " + nota).toStdString());
    ASSERT_FALSE(asignatura.isEmpty());
    const QStringList suyas = lineas.filter(QRegularExpression(
        QStringLiteral("^\\s*") + QRegularExpression::escape(asignatura) + QStringLiteral("\\s")));
    ASSERT_EQ(suyas.size(), 1) << pagina.toStdString();
    if (!nota.isEmpty()) {
      EXPECT_TRUE(suyas[0].contains(nota)) << suyas[0].toStdString();
      ++comprobadas;
    }
  }
  EXPECT_GE(comprobadas, 3);
  EXPECT_TRUE(pagina.contains("ASIGNATURAS"));
}

// The pages the preview and the printer take come through the temporary page file, laid out one
// at a time: they print the very same cards, pixel for pixel, as the pages held in memory. Also
// with the grids' background in a hatch, which the program paints itself.
TEST_F(InformesDemoPdf, AGroupsReportCardsPrintTheSameThroughThePageFileAsFromMemory) {
  const Grupo g = GrupoConBaja();
  ASSERT_FALSE(g.evaluacion.isEmpty());
  for (const int trama : {0, 6}) {
    SCOPED_TRACE(trama);
    EjecucionInforme e(p(), kBoletin);
    ElegirGrupo(e, g);
    e.Seleccion.Pendientes = true;
    BuscarUltimaEvaluacion(p(), e.Seleccion);
    report::Report modelo = Modelo("INF1001.TBN");
    int rejillas = 0;
    for (std::optional<report::Band>* banda : {&modelo.title, &modelo.pageHeader, &modelo.detail,
                                               &modelo.summary, &modelo.pageFooter}) {
      if (!*banda) continue;
      for (report::Element& el : (*banda)->elements)
        if (auto r = std::dynamic_pointer_cast<TQRDesignGridBolet>(el.plugin)) {
          r->BrushStyle = trama;
          r->BrushColor = QColor(0x33, 0x66, 0x99);
          ++rejillas;
        }
    }
    ASSERT_GE(rejillas, 4);
    const report::Document memoria = e.Preparar(modelo);
    const report::PageFile fichero = e.PrepararEnFichero(modelo);
    ASSERT_GE(memoria.pageCount(), 2);
    ASSERT_EQ(fichero.pageCount(), memoria.pageCount());
    for (int i = 0; i < memoria.pageCount(); ++i) {
      const QImage a = report::renderPageImage(memoria, i, 100);
      const QImage b = report::renderPageImage(fichero, i, 100);
      ASSERT_FALSE(a.isNull());
      EXPECT_TRUE(a == b) << "page " << i + 1;
    }
  }
}

TEST_F(InformesDemoPdf, TheFamiliesLabelsOfAGroupNameEveryPupilStillInIt) {
  const Grupo g = GrupoConBaja();
  ASSERT_FALSE(g.alumnos.isEmpty());
  EjecucionInforme e(p(), kEtiquetaAlumnos);
  e.Seleccion.Turno = g.turno;
  e.Seleccion.Nivel = g.nivel;
  e.Seleccion.Curso = g.curso;
  e.Seleccion.Grupo = g.grupo;
  const QString texto = PaginasPdf(e.Preparar(Modelo("INF1002.TEA")), "etiquetas-demo").join('\f');
  int etiquetas = 0;
  for (const QVariantMap& a : g.alumnos) {
    SCOPED_TRACE(NombreImpreso(a).toStdString());
    const int veces = texto.count(NombreImpreso(a));
    EXPECT_EQ(veces, ejecuciontest::DeBaja(a) ? 0 : 1);
    etiquetas += veces;
  }
  EXPECT_EQ(texto.count("A la familia de"), etiquetas);
  EXPECT_EQ(texto.count(QStringLiteral("%1º %2 %3").arg(g.curso, g.nivel, g.grupo)), etiquetas);
}

// A free report of the program folder reads the listing work tables of the workstation (its
// datasets name "C:\TAV32P") and the school of the year's data.
TEST_F(InformesDemoPdf, AFreeReportReadsTheWorkstationsTablesAndTheSchool) {
  const QString terminal = p().PathTerminal;
  dbf::Table::create(QDir(terminal).filePath("TempIGr0.DBF"),
                     {{dbf::FieldDef::C("TURNO", 10), dbf::FieldDef::C("NIVEL", 10),
                       dbf::FieldDef::C("CURSO", 10), dbf::FieldDef::C("GRUPO", 10)},
                      {}});
  dbf::Table::create(QDir(terminal).filePath("TempIGru.DBF"),
                     {{dbf::FieldDef::C("NOMBRE", 60), dbf::FieldDef::D("FENAC"),
                       dbf::FieldDef::C("TELEFONO", 15), dbf::FieldDef::C("DIRECCION", 60),
                       dbf::FieldDef::C("REPITE", 1), dbf::FieldDef::C("OPCION", 2),
                       dbf::FieldDef::C("CODIGO_MOD", 10), dbf::FieldDef::C("ASIGNATUR", 80)},
                      {dbf::TagDef::on("NOMBRE")}});
  {
    auto t = dbf::Table::open(QDir(terminal).filePath("TempIGr0.DBF"));
    auto r = t->blank();
    r.setValue("NIVEL", "ESO");
    r.setValue("CURSO", "1");
    r.setValue("GRUPO", "A");
    t->append(r);
    auto u = dbf::Table::open(QDir(terminal).filePath("TempIGru.DBF"));
    for (const char* nombre : {"RUIZ SOTO, ANA", "GIL PEREZ, LUIS"}) {
      auto f = u->blank();
      f.setValue("NOMBRE", nombre);
      f.setValue("FENAC", QDate(2013, 5, 4));
      u->append(f);
    }
  }
  EjecucionInforme e(p(), kInformeLibre);
  const auto paginas = PaginasPdf(e.Preparar(Modelo("Inf_Grup.TLA")), "informe-libre-demo");
  ASSERT_EQ(paginas.size(), 1);
  EXPECT_TRUE(informetest::enOrden(
      paginas[0], {Texto(tabla("CENTRO").value(0), "NOMBRE"), "Alumnos por Grupos", "Nivel: ESO",
                   "Curso: 1", "Grupo: A", "GIL PEREZ, LUIS", "04/05/2013", "RUIZ SOTO, ANA",
                   "Total: 2 alumnos", "Página 1 de 1"}));
  EXPECT_FALSE(paginas[0].contains("Turno:"));
  EXPECT_TRUE(e.Avisos().isEmpty());
}

}  // namespace
}  // namespace tav::designer
