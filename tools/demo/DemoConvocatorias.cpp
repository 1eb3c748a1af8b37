/*
 * Fills the council table and then the meetings table of one data folder, each only when it holds
 * no rows, so a second run adds nothing. Agendas and agreements are composed as formatted
 * documents in memory and stored as RTF text. The teaching team's meeting takes its group from the
 * first teaching row, which is why that table must be filled beforehand. Without such a row that
 * meeting is left out and the others are still written.
 */
#include "DemoConvocatorias.h"

#include <QDate>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <memory>

#include "data/TableDataset.h"
#include "ui/RichText.h"

namespace tav::demo {

using data::TableDataset;

namespace {

// For literals that may hold accents: read as Latin-1, the two UTF-8 bytes of the Ó in SALÓN would
// become two characters. Field names, hours and codes are plain ASCII, so fromLatin1 serves for
// them.
QString u(const char* s) { return QString::fromUtf8(s); }

// The table is opened from the folder path itself, without a Databases object; the caller owns the
// returned dataset.
std::unique_ptr<TableDataset> abre(const QString& carpeta, const char* tabla) {
  return std::unique_ptr<TableDataset>(
      TableDataset::openOn(nullptr, nullptr, carpeta, QString::fromLatin1(tabla)));
}

// A title in bold and the points as bulleted paragraphs, as RTF.
QString textoRico(const char* titulo, std::initializer_list<const char*> puntos) {
  QTextDocument d;
  QTextCursor c(&d);
  QTextCharFormat negrita;
  negrita.setFontWeight(QFont::Bold);
  c.insertText(u(titulo), negrita);
  bool primero = true;
  for (const char* p : puntos) {
    // A new block takes over the format of the current one, list membership included, so once the
    // first point has started the list the later ones get their bullet without another createList.
    c.insertBlock();
    if (primero) {
      QTextListFormat lista;
      lista.setStyle(QTextListFormat::ListDisc);
      c.createList(lista);
      primero = false;
    }
    // The explicit plain format keeps the bold of the title from running on into the points.
    c.insertText(u(p), QTextCharFormat());
  }
  return ui::DocumentToRtf(d);
}

void escribirConsejo(const QString& carpeta) {
  auto consejo = abre(carpeta, "CESCOLAR");
  // This leaves only the council step: a folder that has council members but no meetings still
  // gets its meetings.
  if (!consejo->isEmpty()) return;
  struct Miembro {
    const char *tipo, *nombre, *sexo;
    bool disciplina, economica, actividades;
  } miembros[] = {
      {"Director/a", "GONZÁLEZ PRIETO, ISABEL", "M", true, true, false},
      {"Jefe/a de Estudios", "MARTÍNEZ LOZANO, ANDRÉS", "H", false, false, true},
      {"Secretario/a", "RUIZ CASTILLO, ELENA", "M", false, true, false},
      {"Repr. Profesores", "SERRANO VIDAL, JAVIER", "H", true, false, false},
      {"Repr. Profesores", "NAVARRO GIL, CARMEN", "M", false, false, true},
      {"Repr. Padres", "ORTEGA BLANCO, LUIS", "H", true, true, false},
      {"Repr. Alumnos", "DÍAZ MORENO, LUCÍA", "M", true, false, true},
      {"Repr. Ayuntamiento", "PASCUAL HERRERO, TOMÁS", "H", false, false, false},
      {"Repr. P. No Docente", "CANO LÓPEZ, ROSA", "M", false, false, false},
  };
  for (const Miembro& m : miembros) {
    consejo->append();
    consejo->field(QStringLiteral("TIPO"))->setValue(u(m.tipo));
    consejo->field(QStringLiteral("NOMBRE"))->setValue(u(m.nombre));
    consejo->field(QStringLiteral("SEXO"))->setValue(u(m.sexo));
    consejo->field(QStringLiteral("C_DISCIPLI"))->setValue(m.disciplina);
    consejo->field(QStringLiteral("C_ECONOMIC"))->setValue(m.economica);
    consejo->field(QStringLiteral("C_ACTIVID"))->setValue(m.actividades);
    consejo->post();
  }
}

}  // namespace

int EscribirConvocatoriasDemo(const QString& carpeta) {
  escribirConsejo(carpeta);
  auto conv = abre(carpeta, "CONV_CE");
  if (!conv->isEmpty()) return 0;
  // The group of the first teaching row, for the teaching team's meeting.
  QString turno, nivel, curso, grupo;
  auto clases = abre(carpeta, "PROFASIG");
  // With no teaching row the four strings stay empty, and the empty grupo is what later drops the
  // team's meeting.
  if (clases->first() && !clases->isEmpty()) {
    turno = clases->field(QStringLiteral("TURNO"))->asString().trimmed();
    nivel = clases->field(QStringLiteral("NIVEL"))->asString().trimmed();
    curso = clases->field(QStringLiteral("CURSO"))->asString().trimmed();
    grupo = clases->field(QStringLiteral("GRUPO"))->asString().trimmed();
  }
  // NUMERO counts within each organo: "4" has 1 and 2, while "0" and "6" start again at 1. The
  // dates are literals of the 2026-27 school year and don't follow any parameter.
  struct Reunion {
    const char* organo;
    int numero;
    QDate dia;
    const char *hora, *lugar;
    bool extraordinaria;
    QString orden, acuerdos;
  } reuniones[] = {
      {"0", 1, QDate(2026, 10, 27), "17:30", "SALA DE JUNTAS", false,
       textoRico("Sesión ordinaria", {"Lectura y aprobación, si procede, del acta anterior",
                                      "Programación General Anual del curso 2026-2027",
                                      "Cuenta de gestión del ejercicio anterior",
                                      "Ruegos y preguntas"}),
       textoRico("Acuerdos", {"Se aprueba el acta de la sesión anterior",
                              "Se aprueba la Programación General Anual por unanimidad"})},
      {"4", 1, QDate(2026, 9, 1), "10:00", "SALÓN DE ACTOS", false,
       textoRico("Inicio de curso", {"Bienvenida al profesorado de nueva incorporación",
                                     "Calendario escolar y horarios",
                                     "Distribución de tutorías"}),
       QString()},
      {"4", 2, QDate(2026, 10, 28), "16:30", "SALÓN DE ACTOS", true,
       textoRico("Sesión extraordinaria", {"Plan de convivencia: modificaciones",
                                           "Actividades complementarias del primer trimestre"}),
       QString()},
      {"6", 1, QDate(2026, 10, 8), "15:00", "AULA 12", false,
       textoRico("Evaluación inicial", {"Análisis de los resultados de la evaluación inicial",
                                          "Alumnado con necesidad de apoyo",
                                          "Medidas de atención a la diversidad"}),
       QString()},
  };
  int n = 0;
  for (const Reunion& r : reuniones) {
    // Without a group three of the four meetings are written, and the function returns 3.
    if (r.organo[0] == '6' && grupo.isEmpty()) continue;
    conv->append();
    conv->field(QStringLiteral("NUMERO"))->setValue(r.numero);
    conv->field(QStringLiteral("ORGANO"))->setValue(QString::fromLatin1(r.organo));
    conv->field(QStringLiteral("DIA"))->setValue(r.dia);
    conv->field(QStringLiteral("HORA"))->setValue(QString::fromLatin1(r.hora));
    conv->field(QStringLiteral("LUGAR"))->setValue(u(r.lugar));
    conv->field(QStringLiteral("EXTRAORD"))->setValue(r.extraordinaria);
    conv->field(QStringLiteral("ORDENDIA"))->setValue(r.orden);
    conv->field(QStringLiteral("ACUERDOS"))->setValue(r.acuerdos);
    // Only the "6" meeting belongs to a group; the other rows are posted without setting these
    // four fields.
    if (r.organo[0] == '6') {
      conv->field(QStringLiteral("TURNO"))->setValue(turno);
      conv->field(QStringLiteral("NIVEL"))->setValue(nivel);
      conv->field(QStringLiteral("CURSO"))->setValue(curso);
      conv->field(QStringLiteral("GRUPO"))->setValue(grupo);
    }
    conv->post();
    ++n;
  }
  return n;
}

}  // namespace tav::demo
