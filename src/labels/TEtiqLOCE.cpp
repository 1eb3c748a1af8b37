/*
 * Lays out and fills one grade label for kinds 15 to 22, which share one table and differ in
 * title, sentence and course word. ColocaElementos draws the fixed cells and keeps the handles of
 * the sentence and of the three table columns; RellenaEtiqueta then writes one pupil's data
 * through those handles, so the layout has to exist first. Table rows go through PonFila, which
 * keeps them within the sixteen drawn. The choices made in the dialog, such as the evaluations,
 * their dates and the hiding of fails, come from Seleccion.
 */
#include "labels/TEtiqLOCE.h"

namespace tav::labels {

namespace {

QString Fecha(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Capitals and lower case of the letters A to Z only, as the printed words have always been.
QString Mayusculas(QString s) {
  for (QChar& c : s)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return s;
}
QString Minusculas(QString s) {
  for (QChar& c : s)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return s;
}

}  // namespace

TEtiqLOCE::TEtiqLOCE(const ContextoEtiquetas& contexto)
    : TEtiqBase(contexto, QStringLiteral("ETIQLOCE")) {}

QString TEtiqLOCE::PalabraCurso() const {
  // Kinds 15, 19 and 21 fall to the default and take T2, so a kind added later would also print T2
  // unless it gets a case.
  switch (Seleccion.Tipo) {
    case 16:
    case 20:
    case 22:
      return TextoEtiqueta(QStringLiteral("T3"));
    case 17:
      return TextoEtiqueta(QStringLiteral("T4"));
    case 18:
      return TextoEtiqueta(QStringLiteral("T5"));
    default:
      return TextoEtiqueta(QStringLiteral("T2"));
  }
}

// An empty code counts as D. An unlisted code comes back unchanged and is printed as it stands in
// the sentence, while the heading of ColocaElementos leaves it blank.
QString TEtiqLOCE::Regimen(const QString& codigo) const {
  if (codigo.isEmpty() || codigo == QLatin1String("D")) return TextoEtiqueta(QStringLiteral("T26"));
  if (codigo == QLatin1String("N")) return TextoEtiqueta(QStringLiteral("T27"));
  if (codigo == QLatin1String("A")) return TextoEtiqueta(QStringLiteral("T28"));
  return codigo;
}

void TEtiqLOCE::ColocaElementos() {
  const int tipo = Seleccion.Tipo;
  const auto texto = [&](const char* clave) { return TextoEtiqueta(QString::fromLatin1(clave)); };
  Lineas("");
  TamanoLetra = 8;
  PonEtiqueta(texto("T1"), kCentro, 20, 2, 80, 5);
  TamanoLetra = 9;
  // Kinds 15 to 18 put the course word in capitals before T6; 19 and 20 use T29, and 21 and 22 use
  // T32, with no course word.
  const QString titulo = tipo <= 18   ? Mayusculas(PalabraCurso()) + QLatin1Char(' ') + texto("T6")
                         : tipo <= 20 ? texto("T29")
                                      : texto("T32");
  PonEtiqueta(titulo, kCentro, 20, 7, 80, 10);
  // Kinds 21 and 22 carry the school year and the regime here, so RellenaEtiqueta leaves both out
  // of their sentence.
  if (tipo >= 21) {
    PonEtiqueta(texto("T34") + QLatin1Char(' ') + Centro(QStringLiteral("CURSOACAD")), kIzquierda,
                10, 11, 58, 5);
    // The regime of the first pupil that takes a label: a group is of one regime.
    const QString regimen =
        Alumnos().isEmpty() ? QString() : Alumnos().first().value(QStringLiteral("REGIMEN"));
    const bool conocido = regimen.isEmpty() || regimen == QLatin1String("D") ||
                          regimen == QLatin1String("N") || regimen == QLatin1String("A");
    PonEtiqueta(texto("T9") + QLatin1Char(':') + (conocido ? Regimen(regimen) : QString()),
                kIzquierda, 60, 11, 58, 5);
  }
  TamanoLetra = 8;
  AjusteLinea = true;
  frase_ = PonEtiqueta(texto("T7"), kIzquierda, 5, 15, 105, 20);
  AjusteLinea = false;
  Lineas("TBLR");
  PonEtiqueta(texto("T14"), kCentro, 1, 30, 49, 10);
  Lineas("TBR");
  PonEtiqueta(texto("T15"), kCentro, 50, 30, 60, 5);
  Lineas("BR");
  PonEtiqueta(texto("T16"), kCentro, 50, 35, 30, 5);
  PonEtiqueta(texto("T17"), kCentro, 80, 35, 30, 5);
  asignatura_.clear();
  junio_.clear();
  septiembre_.clear();
  // Row r has its top at 35 + 5r: row 1 at 40 and row 16 at 115, ending at 120 where the date
  // cells begin. A change of kFilas means moving everything below the table.
  for (int r = 1; r <= kFilas; ++r) {
    Lineas("LBR");
    asignatura_ << PonEtiqueta(QStringLiteral(" "), kIzquierda, 1, 35 + 5 * r, 49, 5);
    Lineas("BR");
    junio_ << PonEtiqueta({}, kCentro, 50, 35 + 5 * r, 30, 5);
    septiembre_ << PonEtiqueta({}, kCentro, 80, 35 + 5 * r, 30, 5);
  }
  const QString sp = QStringLiteral(" ");
  Lineas("");
  PonEtiqueta(sp + texto("T19"), kIzquierda, 1, 125, 49, 5);
  const auto fecha = [&](const QDate& d) {
    return sp + texto("T18") + (d.isValid() ? sp + Fecha(d) : QString());
  };
  Lineas("LR");
  PonEtiqueta(fecha(Seleccion.FechaJunio), kIzquierda, 49.8, 120, 30, 5);
  Lineas("R");
  PonEtiqueta(fecha(Seleccion.FechaSept), kIzquierda, 80, 120, 30, 5);
  // The signature column under the dates: its lines, the blank cells and the names.
  const auto dosColumnas = [&](const QString& t, double arriba, const char* izquierda,
                               const char* derecha) {
    Lineas(izquierda);
    PonEtiqueta(t, kIzquierda, 49.8, arriba, 30, 5);
    Lineas(derecha);
    PonEtiqueta(t, kIzquierda, 80, arriba, 30, 5);
  };
  dosColumnas(sp + texto("T20"), 125, "LR", "R");
  dosColumnas(sp, 130, "LR", "R");
  dosColumnas(sp, 135, "LR", "R");
  Lineas("");
  PonEtiqueta(sp + texto("T21") + sp + Centro(QStringLiteral("DIRECTOR")), kIzquierda, 1, 140, 49,
              5);
  dosColumnas(texto("T21") + sp + Centro(QStringLiteral("SECRETARIO")), 140, "LR", "R");
  dosColumnas(sp + texto("T22"), 145, "LRB", "RB");
}

void TEtiqLOCE::PonFila(int r, const QString& asignatura, const QString& junio,
                        const QString& septiembre) {
  // Callers count rows with r++ without checking the end, so this test keeps a long list of
  // subjects from indexing past the vectors; what exceeds row 16 is not printed.
  if (r < 1 || r > kFilas) return;
  Rellena(asignatura_[r - 1], asignatura);
  Rellena(junio_[r - 1], junio);
  Rellena(septiembre_[r - 1], septiembre);
}

void TEtiqLOCE::RellenaEtiqueta(const Alumno& a) {
  // The same cells serve one pupil after another, so the rows are blanked first; otherwise a pupil
  // with fewer subjects would show those of the one before.
  for (int r = 1; r <= kFilas; ++r) PonFila(r, {});
  const int tipo = Seleccion.Tipo;
  const QString exped = a.value(QStringLiteral("EXPED"));
  const QString nivel = a.value(QStringLiteral("NIVEL"));
  const QString nivelCurso = nivel + a.value(QStringLiteral("CURSO"));
  const auto texto = [&](const char* clave) { return TextoEtiqueta(QString::fromLatin1(clave)); };

  // The sentence.
  const QString palabra = Minusculas(PalabraCurso());
  const QString nombre = QStringList{a.value(QStringLiteral("NOMBRE")), a.value(QStringLiteral("TTO")),
                                     a.value(QStringLiteral("APELLIDO1")),
                                     a.value(QStringLiteral("APELLIDO2"))}
                             .join(QLatin1Char(' '));
  QString modalidad = Modalidad(nivelCurso + a.value(QStringLiteral("OPCION")));
  if (modalidad.isEmpty()) modalidad = QString(19, QLatin1Char(' '));
  const QString regimen = Regimen(a.value(QStringLiteral("REGIMEN")));
  const QString curso = Centro(QStringLiteral("CURSOACAD"));
  QStringList frase{texto("T7"), nombre};
  if (tipo <= 20) frase << texto("T8") << curso << texto("T9") << regimen;
  frase << texto("T10") << palabra;
  // Only kinds 17 and above name the modality. The join puts a blank between items, so T13 is
  // attached to the text before it to follow without one.
  if (tipo <= 16)
    frase << texto("T11") + texto("T13");
  else if (tipo <= 18)
    frase << texto("T11") + texto("T12") << modalidad + texto("T13");
  else if (tipo <= 20)
    frase << texto("T30") << modalidad + texto("T13");
  else
    frase << texto("T33") << modalidad + texto("T13");
  Rellena(frase_, frase.join(QLatin1Char(' ')));

  // The subjects, by the type of the pupil's enrolment.
  const QVector<Matricula> matricula = Asignaturas(exped);
  const QVector<AsignaturaPlan> plan = Plan(nivelCurso);
  const bool ocultar = !Seleccion.EvalSept.trimmed().isEmpty() && Seleccion.OcultarSuspJunio;
  int r = 1;
  // One pass over the plan for each enrolment type keeps the plan's order within each group. The
  // first two types have no heading; an enrolment of a type not listed here is not printed.
  const std::pair<const char*, const char*> pasadas[] = {
      {"", nullptr}, {"C", nullptr}, {"E", "T24"}, {"O", "T25"}, {"M", "T31"}};
  for (const auto& [tipoAsig, cabecera] : pasadas) {
    bool primera = true;
    for (const AsignaturaPlan& p : plan) {
      if (!p.verActas) continue;
      const Matricula* m = MatriculaDe(matricula, p.codigo);
      if (!m || m->anulada || m->tipo != QLatin1String(tipoAsig)) continue;
      // The heading waits for the first subject of the group, so a group without subjects takes up
      // no row.
      if (primera && cabecera) PonFila(r++, QLatin1Char(' ') + texto(cabecera));
      primera = false;
      const QString nombreAsig = QLatin1Char(' ') + NombreAsignatura(p.codigo);
      if (m->exenta == QLatin1String("E")) {
        PonFila(r++, nombreAsig, QStringLiteral("Exento/a"));
      } else if (m->exenta == QLatin1String("C")) {
        PonFila(r++, nombreAsig, QStringLiteral("Convalidada"));
      } else {
        QString junio = TextoNota(exped, Seleccion.EvalJunio, p.codigo);
        const QString codigo = Nota(exped, Seleccion.EvalJunio, p.codigo);
        // A failed ordinary grade shows as --; a subject with no grade has an empty code and keeps
        // whatever TextoNota gave.
        if (ocultar && !codigo.isEmpty() && !NotaAprobada(codigo)) junio = QStringLiteral("--");
        PonFila(r++, nombreAsig, junio, TextoNota(exped, Seleccion.EvalSept, p.codigo));
      }
    }
  }

  // The pending subjects, when asked for.
  if (!Seleccion.IncluirPendientes) return;
  const QVector<Matricula> pendientes = Pendientes(exped);
  if (pendientes.isEmpty()) return;
  PonFila(r++, TextoDeSeccion(QStringLiteral("ETIQBCH"), QStringLiteral("T16")));
  for (const Matricula& m : pendientes) {
    // A pending subject is looked up in the plan of its own course, the pupil's level plus
    // m.curso, not in that of the course he is in now.
    if (m.anulada || !VerEnActas(nivel + m.curso, m.asig)) continue;
    PonFila(r++, QStringLiteral(" (%1) %2").arg(m.curso, NombreAsignatura(m.asig)),
            TextoNota(exped, Seleccion.EvalJunio, m.asig, true),
            TextoNota(exped, Seleccion.EvalSept, m.asig, true));
  }
}

}  // namespace tav::labels
