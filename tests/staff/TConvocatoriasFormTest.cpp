// Meeting notices: the addressees of each of the seven kinds, the numbering per kind, the rules
// of the group of kind 6 (lists, incomplete data), the agenda edited as rich text and printed in
// "ConvCE.TLD", the search in the agreements.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "staff/TConvocatoriasForm.h"
#include "ui/DbChoice.h"
#include "ui/RichText.h"
#include "ui/RichTextEdit.h"

namespace {

using tav::common::FolderKind;
using tav::data::TableDataset;
using tav::staff::TConvocatoriasForm;

class Convocatorias : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"CONV_CE", "CESCOLAR", "PROFESOR", "DPTOS", "PROFASIG", "ASIGNOM",
                          "NIVELES", "NIVCUR", "ALUMNOS", "CENTRO"})
      create(t);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}, {"CIUDAD", "TOLEDO"},
                   {"DIRECTOR", "ROMERO SANZ, PILAR"}});
    auto consejo = [&](const char* nombre, const char* sexo, const char* tipo, bool disc,
                       bool econ, bool act) {
      row("CESCOLAR", {{"NOMBRE", nombre}, {"SEXO", sexo}, {"TIPO", tipo}, {"C_DISCIPLI", disc},
                       {"C_ECONOMIC", econ}, {"C_ACTIVID", act}});
    };
    consejo("ROMERO SANZ, PILAR", "M", "Director/a", false, true, false);
    consejo("GARCIA LOPEZ, ANTONIO", "H", "Repr. Padres", true, false, false);
    consejo("MARTIN ORTEGA, LUCIA", "M", "Repr. Alumnos", true, false, true);
    consejo("ZAPATA RUIZ, JUAN", "H", "Repr. Profesores", false, false, false);
    auto profe = [&](const char* clave, const char* nombre, const char* sexo, const char* dpto,
                     QVariantMap otros = {}) {
      otros["CLAVE"] = clave;
      otros["NOMBRE"] = nombre;
      if (!otros.contains("PROFACTUAL")) otros["PROFACTUAL"] = true;
      otros["SEXO"] = sexo;
      otros["DEPARTAMEN"] = dpto;
      row("PROFESOR", otros);
    };
    profe("A01", "ALONSO GIL, ANA", "M", "MAT", {{"JDEPARTAM", true}});
    profe("B02", "BENITO RUIZ, LUIS", "H", "XXX");
    profe("C03", "CANO DIAZ, EVA", "", "LEN", {{"JDPTO_FP", true}, {"ALTA_BAJA", "B"}});
    profe("D04", "BENITO RUIZ, LUIS", "H", "LEN", {{"PROFACTUAL", false}});
    row("DPTOS", {{"CODIGO", "MAT"}, {"DPTO", "Matemáticas"}});
    row("DPTOS", {{"CODIGO", "LEN"}, {"DPTO", "Lengua Castellana y Literatura"}});
    auto clase = [&](const char* clave, const char* asig, const char* turno, const char* grupo) {
      row("PROFASIG", {{"CLAVE", clave}, {"ASIGNATURA", asig}, {"TURNO", turno},
                       {"NIVEL", "ESO"}, {"CURSO", "1"}, {"GRUPO", grupo}});
    };
    clase("C03", "ING1", "M", "A");
    clase("A01", "MAT1", "M", "A");
    clase("B02", "LEN1", "M", "A");
    clase("Z99", "FIS1", "M", "A");  // a teacher no longer in PROFESOR
    clase("A01", "MAT2", "M", "A");
    clase("B02", "REL", "M", "A");   // a subject missing from ASIGNOM
    clase("D04", "LEN1", "M", "B");
    clase("D04", "LEN1", "", "A");   // the same group without shift is another group
    using Par = std::pair<const char*, const char*>;
    for (auto [cod, nombre] : {Par{"MAT1", "Matemáticas"}, Par{"MAT2", "Refuerzo de Matemáticas"},
                               Par{"LEN1", "Lengua"}, Par{"ING1", "Inglés"}, Par{"FIS1", "Física"}})
      row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", QString::fromUtf8(nombre)}});
    for (const char* n : {"ESO", "BACH"}) row("NIVELES", {{"NIVELES", n}});
    for (auto [n, c] : {Par{"ESO", "2"}, Par{"ESO", "1"}, Par{"BACH", "1"}})
      row("NIVCUR", {{"NIVEL", n}, {"CURSO", c}});
    using Trio = std::tuple<const char*, const char*, const char*>;
    for (auto [t, c, g] : {Trio{"M", "1", "B"}, Trio{"M", "1", "A"}, Trio{"M", "1", "A"},
                           Trio{"M", "2", "C"}, Trio{"", "1", "D"}})
      row("ALUMNOS", {{"TURNO", t}, {"NIVEL", "ESO"}, {"CURSO", c}, {"GRUPO", g}});
  }

  std::unique_ptr<TConvocatoriasForm> abrir(const char* tipo) {
    p.TipoReunion = tipo;
    auto f = std::make_unique<TConvocatoriasForm>(p);
    f->Hoy = [] { return QDate(2025, 10, 14); };
    return f;
  }
  // A new meeting of the form's kind, kind 6 on group shift M, 1º ESO A.
  static void nueva(TConvocatoriasForm& f) {
    TableDataset& c = *f.ConvocatoriaCCE;
    c.append();
    c.field("HORA")->setValue("17:00");
    c.field("LUGAR")->setValue("SALA DE JUNTAS");
    if (f.Tipo == u'6') {
      c.field("TURNO")->setValue("M");
      c.field("NIVEL")->setValue("ESO");
      c.field("CURSO")->setValue("1");
      c.field("GRUPO")->setValue("A");
    }
  }
  QStringList destinatarios() const {
    QStringList out;
    for (const auto& r : rows("TempCCE2", FolderKind::Workstation))
      out << QStringList{r["NOMBRE"].toString(), r["SEXO"].toString(), r["TIPO"].toString()}.join('|');
    return out;
  }
};

TEST_F(Convocatorias, EachKindAddressesItsBodyWithItsNameAndArticle) {
  const QString registro = "||";
  struct Caso {
    const char* tipo;
    const char* titulo;
    const char* organo;
    const char* tto;
    QStringList convocados;
  } casos[] = {
      {"0", "Consejo Escolar", "CONSEJO ESCOLAR", "del",
       {"ROMERO SANZ, PILAR|M|Director/a", "GARCIA LOPEZ, ANTONIO|H|Repr. Padres",
        "MARTIN ORTEGA, LUCIA|M|Repr. Alumnos", "ZAPATA RUIZ, JUAN|H|Repr. Profesores"}},
      {"1", "Comisión de Convivencia", "COMISIÓN DE CONVIVENCIA del Consejo Escolar", "de la",
       {"GARCIA LOPEZ, ANTONIO|H|Repr. Padres", "MARTIN ORTEGA, LUCIA|M|Repr. Alumnos"}},
      {"2", "Comisión Económica", "COMISIÓN ECONÓMICA del Consejo Escolar", "de la",
       {"ROMERO SANZ, PILAR|M|Director/a"}},
      {"3", "Comisión Act. Extraescolares", "COMISIÓN DE ACTIV. EXTRAESCOLARES del Consejo Escolar",
       "de la", {"MARTIN ORTEGA, LUCIA|M|Repr. Alumnos"}},
      // This year's teachers only (not D04, of an earlier staff, who has the name of B02); the
      // standing cut to the scratch field's 45 characters.
      {"4", "Claustro de Profesores", "CLAUSTRO DE PROFESORES", "del",
       {"ALONSO GIL, ANA|M|Departamento de Matemáticas", "BENITO RUIZ, LUIS|H|",
        "CANO DIAZ, EVA||Departamento de Lengua Castellana y Literatur"}},
      {"5", "Comisión de Coordinación Pedagógica", "COMISIÓN DE COORDINACIÓN PEDAGÓGICA", "de la",
       {"ALONSO GIL, ANA|M|Departamento de Matemáticas",
        "CANO DIAZ, EVA||Departamento de Lengua Castellana y Literatur"}},
      // One row per subject taught to the group; an empty SEXO is addressed as a woman.
      {"6", "Equipo Docente de un Grupo", "EQUIPO DOCENTE DEL GRUPO M-1-ESO-A", "",
       {"ALONSO GIL, ANA|M|Profesora de Matemáticas",
        "ALONSO GIL, ANA|M|Profesora de Refuerzo de Matemáticas", "BENITO RUIZ, LUIS|H|Profesor de Lengua",
        "BENITO RUIZ, LUIS|H|", "CANO DIAZ, EVA||Profesora de Inglés"}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.tipo);
    auto f = abrir(k.tipo);
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8(k.titulo));
    EXPECT_EQ(f->GrupoComboBox->isHidden(), QString(k.tipo) != "6");
    nueva(*f);
    f->BitBtn3->click();
    EXPECT_EQ(servicios.informes.takeLast(), "ConvCE.TLD");
    const QVariantMap cab = rows("TempCCE", FolderKind::Workstation).value(0);
    EXPECT_EQ(cab["ORGANO"], QString::fromUtf8(k.organo));
    EXPECT_EQ(cab["TTO"].toString(), QString::fromUtf8(k.tto));
    EXPECT_EQ(cab["CODIGO"], k.tipo);
    EXPECT_EQ(cab["HORA"], "17:00");
    EXPECT_EQ(cab["DIA"].toDate(), QDate(2025, 10, 14));
    EXPECT_EQ(destinatarios(), k.convocados + QStringList{registro});
    f->ConvocatoriaCCE->cancel();
  }
  // Without the register's copy: the addressees only.
  auto f = abrir("2");
  nueva(*f);
  f->CopiaRegistro->setChecked(false);
  f->BitBtn3->click();
  EXPECT_EQ(destinatarios(), QStringList{"ROMERO SANZ, PILAR|M|Director/a"});
}

TEST_F(Convocatorias, NumbersRunPerKindAndEachFormShowsItsOwnKind) {
  row("CONV_CE", {{"NUMERO", 7}, {"ORGANO", "4"}, {"DIA", QDate(2025, 9, 1)}, {"HORA", "9:00"}});
  row("CONV_CE", {{"NUMERO", 3}, {"ORGANO", "0"}, {"DIA", QDate(2025, 9, 2)}, {"HORA", "9:00"}});
  {
    auto f = abrir("4");
    EXPECT_EQ(f->ConvocatoriaCCE->recordCount(), 1);
    nueva(*f);
    EXPECT_EQ(f->NumeroLabel->text(), "8");
    // Another workstation saves number 8 meanwhile: this one is saved as 9.
    row("CONV_CE", {{"NUMERO", 8}, {"ORGANO", "4"}, {"DIA", QDate(2025, 9, 3)}, {"HORA", "9:00"}});
    f->BotonGuardar->click();
    nueva(*f);
    EXPECT_EQ(f->ConvocatoriaCCE->field("NUMERO")->asInteger(), 10);
    EXPECT_FALSE(f->ConvocatoriaCCE->field("EXTRAORD")->asBoolean());
    EXPECT_EQ(f->ConvocatoriaCCE->field("ORGANO")->asString(), "4");
    f->BotonCerrar2->click();  // closing posts the pending row
  }
  auto f = abrir("1");
  EXPECT_EQ(f->ConvocatoriaCCE->recordCount(), 0);
  nueva(*f);
  f->BotonGuardar->click();
  QStringList numeros;
  for (const auto& r : rows("CONV_CE")) numeros << r["ORGANO"].toString() + ":" + r["NUMERO"].toString();
  EXPECT_EQ(numeros, (QStringList{"4:7", "0:3", "4:8", "4:9", "4:10", "1:1"}));
}

TEST_F(Convocatorias, AGroupMeetingNeedsLevelCourseAndGroupAndListsOnlyGroupsWithPupils) {
  auto f = abrir("6");
  EXPECT_EQ(f->wwDBComboBoxNiveles->count(), 2);
  TableDataset& c = *f->ConvocatoriaCCE;
  c.append();
  c.field("HORA")->setValue("14:00");
  c.field("TURNO")->setValue("M");
  c.field("NIVEL")->setValue("ESO");
  auto items = [](QComboBox* b) {
    QStringList out;
    for (int i = 0; i < b->count(); ++i) out << b->itemText(i);
    out.removeAll(QString());
    return out;
  };
  EXPECT_EQ(items(f->wwDBCursoBoxEdit), (QStringList{"1", "2"}));
  c.field("CURSO")->setValue("1");
  EXPECT_EQ(items(f->GrupoComboBox), (QStringList{"A", "B"}));  // D has no shift: not here
  // Printing and saving refuse the row without a group.
  f->BitBtn3->click();
  EXPECT_EQ(messages().value(0), "Datos incompletos. Al menos, debe indicarse Nivel, Curso y Grupo");
  EXPECT_TRUE(servicios.informes.isEmpty());
  EXPECT_EQ(formtest::rechazo([&] { f->BotonGuardarClick(); }),
            "Datos Incompletos. Al menos es preciso indicar Nivel, Curso y Grupo");
  EXPECT_TRUE(c.isEditing());
  c.field("GRUPO")->setValue("A");
  c.field("CURSO")->setValue("2");  // group A has no pupils in 2º: emptied
  EXPECT_EQ(c.field("GRUPO")->asString(), "");
  c.field("NIVEL")->setValue("BACH");  // no course 2 in BACH: emptied
  EXPECT_EQ(c.field("CURSO")->asString(), "");
  EXPECT_EQ(items(f->wwDBCursoBoxEdit), QStringList{"1"});
  EXPECT_TRUE(items(f->GrupoComboBox).isEmpty());
}

TEST_F(Convocatorias, TheAgendaIsEditedAsRichTextAndPrintedOnEveryNotice) {
  auto f = abrir("6");
  nueva(*f);
  f->ConvocatoriaCCE->field("EXTRAORD")->setValue(true);
  f->MostrarDialogo = [](QDialog& d) {
    auto& r = dynamic_cast<tav::ui::RichTextDialog&>(d);
    QTextEdit* t = r.editor()->textEdit();
    r.editor()->boldAction()->trigger();
    t->insertPlainText(QStringLiteral("Evaluación inicial"));
    r.editor()->boldAction()->trigger();
    t->insertPlainText(QStringLiteral("\n"));
    r.editor()->bulletAction()->trigger();
    t->insertPlainText(QStringLiteral("Análisis de resultados por materia\nMedidas de atención"));
    d.accept();
    return d.result();
  };
  f->wwDBRichEdit1DblClick();
  const QString rtf = f->ConvocatoriaCCE->field("ORDENDIA")->asString();
  EXPECT_TRUE(tav::ui::IsRtf(rtf));
  EXPECT_TRUE(rtf.contains("{\\b\\fs")) << rtf.toStdString();
  EXPECT_TRUE(f->wwDBRichEdit1->isReadOnly());
  EXPECT_EQ(f->wwDBRichEdit1->plainText(),
            QStringLiteral("Evaluación inicial\n• Análisis de resultados por materia\n• Medidas de atención"));
  f->BotonGuardar->click();
  EXPECT_EQ(tav::ui::RtfToPlainText(rows("CONV_CE").value(0)["ORDENDIA"].toString()),
            f->wwDBRichEdit1->plainText());

  f->BitBtn3->click();
  EXPECT_EQ(rows("TempCCE", FolderKind::Workstation).value(0)["ORDENDIA"],
            f->wwDBRichEdit1->plainText());
  ASSERT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/ConvCE.TLD", p.PathPrograma + "ConvCE.TLD"));
  const QString pdf = informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + "ConvCE.TLD"));
  EXPECT_EQ(pdf.count('\f'), 6);  // five addressees and the register's copy
  const QString primera = pdf.section('\f', 0, 0);
  EXPECT_TRUE(informetest::enOrden(
      primera, {"IES RIBERA DEL TAJO", "COPIA PARA EL REGISTRO", "CONVOCATORIA EXTRAORDINARIA",
                "EQUIPO DOCENTE DEL GRUPO M-1-ESO-A", "Por la presente se le convoca a la reunión",
                "extraordinaria del EQUIPO DOCENTE DEL GRUPO M-1-ESO-A", "14/10/2025", "17:00",
                "SALA DE JUNTAS", "ORDEN DEL DÍA", "Evaluación inicial",
                "• Análisis de resultados por materia", "• Medidas de atención", "ROMERO SANZ, PILAR"}));
  EXPECT_TRUE(informetest::enOrden(pdf, {"Dña. ALONSO GIL, ANA", "Profesora de Matemáticas",
                                         "D. BENITO RUIZ, LUIS", "Profesor de Lengua",
                                         "Dña. CANO DIAZ, EVA", "Profesora de Inglés"}));
}

TEST_F(Convocatorias, TheSearchFindsATextOfTheAgreementsOfItsKind) {
  auto acuerdo = [](const QString& texto) {
    QTextDocument d;
    d.setPlainText(texto);
    return tav::ui::DocumentToRtf(d);
  };
  row("CONV_CE", {{"NUMERO", 1}, {"ORGANO", "0"}, {"DIA", QDate(2025, 9, 1)}, {"HORA", "9:00"},
                  {"ACUERDOS", acuerdo("Se aprueba la cuenta de gestión")}});
  row("CONV_CE", {{"NUMERO", 1}, {"ORGANO", "2"}, {"DIA", QDate(2025, 9, 3)}, {"HORA", "9:00"},
                  {"ACUERDOS", acuerdo("Presupuesto del año aprobado")}});
  row("CONV_CE", {{"NUMERO", 2}, {"ORGANO", "0"}, {"DIA", QDate(2025, 9, 9)}, {"HORA", "9:00"},
                  {"ACUERDOS", acuerdo("Se aprueba el presupuesto del AÑO")}});
  auto f = abrir("0");
  servicios.respuestas << QStringLiteral("presupuesto del año");
  f->BotonBuscarAlumno->click();
  EXPECT_EQ(servicios.preguntas.value(0).titulo, "Buscar Acuerdos");
  EXPECT_EQ(f->ConvocatoriaCCE->field("NUMERO")->asInteger(), 2);
  EXPECT_EQ(f->wwDBRichEdit2->plainText(), QStringLiteral("Se aprueba el presupuesto del AÑO"));
  servicios.respuestas << QStringLiteral("orden");
  f->BotonBuscarAlumno->click();
  EXPECT_EQ(messages().value(0), "No encontrado");
  EXPECT_EQ(f->ConvocatoriaCCE->field("NUMERO")->asInteger(), 2);
}

TEST_F(Convocatorias, Picture) {
  auto f = formtest::mostrar(abrir("6").release());
  nueva(*f);
  QTextDocument d;
  QTextCursor c(&d);
  QTextCharFormat b;
  b.setFontWeight(QFont::Bold);
  c.insertText(QStringLiteral("Sesión de evaluación inicial"), b);
  c.insertBlock();
  c.createList(QTextListFormat::ListDisc);
  c.insertText(QStringLiteral("Análisis del grupo"), QTextCharFormat());
  c.insertBlock();
  c.insertText(QStringLiteral("Ruegos y preguntas"), QTextCharFormat());
  f->ConvocatoriaCCE->field("ORDENDIA")->setValue(tav::ui::DocumentToRtf(d));
  f->BotonGuardar->click();
  uitest::saveScreenshot(f.get(), "TConvocatoriasForm");
}

}  // namespace
