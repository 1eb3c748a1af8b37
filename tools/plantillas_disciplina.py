#!/usr/bin/env python3
"""Write the report templates of the discipline documents into resources/programa.

The twelve documents about an incident or a pupil (Inf_Dis0..9.TLF, InfDis10.inf, InfDis11.TLF,
reading the scratch table TempDis), the twenty documents of a disciplinary file (Exped_00..19.TLF,
reading Temp_Exp) and the list of standard descriptions (MOTIVOSF.TLD, reading MOTIVOS) share
one shape: the school's heading, the title, the pupil, the text, the place and date, and the
signatures. That shape is written once here; each document gives only its title, its text and
who signs it.

Usage: plantillas_disciplina.py [--check] [folder]   (default: ../resources/programa)
With --check nothing is written: exit status 1 when a file differs from what would be written.
"""

import os
import sys
from xml.sax.saxutils import escape, quoteattr

ANCHO = 170  # A4 less 20 mm each side

MES = ("ALLTRIM(SUBSTR('enero     febrero   marzo     abril     mayo      junio     julio     "
       "agosto    septiembreoctubre   noviembre diciembre ', (MONTH(DATE) - 1) * 10 + 1, 10))")
LUGAR_FECHA = ("ALLTRIM(Centro.CIUDAD) + ', a ' + ALLTRIM(STR(DAY(DATE))) + ' de ' + " + MES +
               " + ' de ' + ALLTRIM(STR(YEAR(DATE)))")
GRUPO = "ALLTRIM(CURSO) + 'º ' + ALLTRIM(NIVEL) + ' ' + ALLTRIM(GRUPO)"
ALUMNO = "ALLTRIM(ALUMNO)"


class Opcional(str):
    """A text printed only when its field is not empty (see si)."""

    def con_separador(self, separador):
        return si(self.campo, self.antes, self.despues + separador)


def si(campo, antes, despues=""):
    """The text of a field between two texts, or nothing when the field is empty."""
    o = Opcional(f"IIF(LEN(ALLTRIM({campo})) > 0, '{antes}' + ALLTRIM({campo}) + '{despues}', '')")
    o.campo, o.antes, o.despues = campo, antes, despues
    return o


def attr(texto):
    return quoteattr(texto, {"\n": "&#10;"})


def parrafos(*partes):
    """An expression of paragraphs: each part an expression, joined by a blank line; a part
    that may be empty brings its own blank line, so that it leaves no gap when it is."""
    salida = ""
    for i, parte in enumerate(partes):
        ultima = i == len(partes) - 1
        if isinstance(parte, Opcional) and not ultima:
            salida += parte.con_separador("\n\n") + " + "
        else:
            salida += parte + ("" if ultima else " + '\n\n' + ")
    return salida


def lit(texto):
    return "'" + texto + "'"


def elemento(tipo, x, y, w, h, texto, **extra):
    attrs = " ".join(f'{k}={attr(str(v))}' for k, v in extra.items())
    return (f'    <{tipo} x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" '
            f'text={attr(texto)}{" " + attrs if attrs else ""}/>')


def cabecera(titulo, subtitulo, alumno):
    """The title band's elements: the school, the document's title, the pupil (y after)."""
    e = [
        elemento("field", 0, 0, 115, 6, "Centro.NOMBRE", size=12, bold="true"),
        elemento("expression", 0, 6, 115, 4.5, "ALLTRIM(Centro.DIRECCION)", size=9),
        elemento("expression", 0, 10.5, 115, 4.5,
                 "ALLTRIM(Centro.DP) + ' ' + ALLTRIM(Centro.CIUDAD) + ' (' + "
                 "ALLTRIM(Centro.PROVINCIA) + ')'", size=9),
        elemento("label", 115, 0, 55, 4.5, "Jefatura de Estudios", size=9, italic="true",
                 align="right"),
        '    <line x="0" y="17" width="170" height="0" penWidth="0.4"/>',
        elemento("label", 0, 21, ANCHO, 7, titulo, size=13, bold="true", align="center"),
    ]
    y = 29
    if subtitulo:
        e.append(elemento("expression", 0, y, ANCHO, 5, subtitulo, size=10, align="center"))
        y += 6
    y += 2
    for etiqueta, valor in alumno:
        e.append(elemento("label", 0, y, 38, 5, etiqueta, size=10, bold="true"))
        e.append(elemento("expression", 38, y, ANCHO - 38, 5, valor, size=10))
        y += 5.5
    return e, y + 3


def firmas(lista, y):
    """Signature boxes across the page: a caption, room to sign, a line and a name."""
    e = []
    ancho = ANCHO / len(lista)
    for i, (cargo, nombre) in enumerate(lista):
        x = i * ancho
        e.append(elemento("label", x, y, ancho - 6, 5, cargo, size=9.5, align="center"))
        e.append(f'    <line x="{x + 8:g}" y="{y + 22:g}" width="{ancho - 22:g}" height="0" '
                 f'penWidth="0.2"/>')
        e.append(elemento("expression", x, y + 23, ancho - 6, 5,
                          "'Fdo.: ' + " + (nombre or "''"), size=9, align="center"))
    return e, y + 30


def informe(nombre, fuente, tabla, titulo, subtitulo, alumno, cuerpo, firmantes,
            detalle=None, cierre=None, renglones=0, tag="EXPED"):
    """One document. Without `detalle` the text `cuerpo` is printed once for the row (a
    letter); with it, `cuerpo` opens the document and `detalle` is printed for every row."""
    titulo_e, y = cabecera(titulo, subtitulo, alumno)
    lineas = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<report name={attr(nombre)} source="{fuente}" printIfEmpty="false">',
        '  <page paper="A4" orientation="portrait" left="20" top="15" right="20" bottom="15"/>',
        '  <font family="Arial" size="10"/>',
        '  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>',
        f'  <dataset name="{fuente}" database="TavTerminal" table="{tabla}" tag="{tag}"/>',
    ]
    if detalle:
        titulo_e.append(elemento("memo", 0, y, ANCHO, 5, cuerpo, size=10, align="left"))
        y += 8
    lineas.append(f'  <band kind="title" height="{y:g}" stretch="true">')
    lineas += titulo_e
    lineas.append('  </band>')
    if detalle:
        lineas.append('  <band kind="detail" height="12" stretch="true">')
        lineas.append('    <line x="0" y="0.5" width="170" height="0" penWidth="0.1"/>')
        lineas.append(elemento("memo", 0, 2, ANCHO, 8, detalle, size=9.5))
        lineas.append('  </band>')
    else:
        lineas.append('  <band kind="detail" height="10" stretch="true">')
        lineas.append(elemento("memo", 0, 2, ANCHO, 6, cuerpo, size=10.5))
        lineas.append('  </band>')
    pie = []
    y = 4
    if cierre:
        pie.append(elemento("memo", 0, y, ANCHO, 16, cierre, size=10, stretch="false"))
        y += 18
    for _ in range(renglones):
        pie.append(f'    <line x="0" y="{y + 6:g}" width="170" height="0" penWidth="0.15"/>')
        y += 7.5
    if renglones:
        y += 4
    pie.append(elemento("expression", 0, y, ANCHO, 5, LUGAR_FECHA, size=10, align="right"))
    f, y = firmas(firmantes, y + 10)
    pie += f
    lineas.append(f'  <band kind="summary" height="{y:g}">')
    lineas += pie
    lineas.append('  </band>')
    lineas.append('  <band kind="pageFooter" height="7">')
    lineas.append(elemento("expression", 0, 2, ANCHO, 4,
                           "ALLTRIM(Centro.NOMBRE) + ' - Página ' + ALLTRIM(STR(PAGENUMBER)) + "
                           "' de ' + ALLTRIM(STR(PAGECOUNT))", size=7.5, align="center"))
    lineas.append('  </band>')
    lineas.append('</report>')
    return "\n".join(lineas) + "\n"


# ---------------------------------------------------------------- incidents (TempDis)

ALUMNO_DIS = [("Alumno/a:", ALUMNO), ("Curso y grupo:", GRUPO),
              ("Nº de expediente:", "ALLTRIM(EXPED)")]
FECHA_INC = "DTOC(FECHA) + " + si("HORA", " a las ")
HECHOS = "'Hechos: ' + ALLTRIM(DESCRIPCIO)"
MEDIDAS = si("SANCION", "Medidas adoptadas o sanción propuesta: ")
CONSIDERACION = si("GRAVEDAD", "Consideración de la falta: ", ".")
FAMILIA = ("Recibí: el padre, la madre o el tutor/a legal", None)
JEFATURA = ("La Jefatura de Estudios", None)
TUTOR = ("El Tutor/a", None)
INCIDENCIA = parrafos(
    "DTOC(FECHA) + " + si("HORA", ", ") + " + " + si("GRAVEDAD", " - ") + " + " +
    si("PROFESOR", " - Profesor/a: ") + " + " + si("ASIGNATUR", " (", ")"),
    "'Hechos: ' + ALLTRIM(DESCRIPCIO) + " + si("SANCION", "\nMedidas: ") + " + " +
    si("COMENTARIO", "\nDetalles: "))
LISTA = "Relación de incidencias registradas:"

DISCIPLINA = [
    ("Inf_Dis0.TLF", "AMONESTACIÓN POR ESCRITO DEL PROFESOR/A", parrafos(
        lit("Estimada familia:"),
        "'Les comunico que su hijo/a ' + " + ALUMNO + " + ', alumno/a de ' + " + GRUPO +
        " + ', ha sido amonestado/a por el profesor/a ' + ALLTRIM(PROFESOR) + " +
        si("ASIGNATUR", " en la clase de ") + " + ' el día ' + " + FECHA_INC +
        " + ' por los hechos que se describen a continuación.'",
        HECHOS, CONSIDERACION, MEDIDAS,
        lit("De acuerdo con las normas de convivencia del Centro, les rogamos que hablen con su "
            "hijo/a sobre lo sucedido y colaboren con el profesorado para que esta conducta no "
            "se repita. Pueden solicitar una entrevista con el profesor/a, con el tutor/a o con "
            "la Jefatura de Estudios en el horario de atención a familias."),
        lit("Atentamente,")),
     [("El Profesor/a", "ALLTRIM(PROFESOR)"), FAMILIA]),
    ("Inf_Dis1.TLF", "AMONESTACIÓN POR FALTAS DE ASISTENCIA", parrafos(
        lit("Estimada familia:"),
        "'Les comunicamos que su hijo/a ' + " + ALUMNO + " + ', alumno/a de ' + " + GRUPO +
        " + ', acumula faltas de asistencia a clase sin justificar, la última de ellas el día ' + "
        + FECHA_INC + " + '. Por este motivo recibe una amonestación por escrito.'",
        si("DESCRIPCIO", "Observaciones: "), MEDIDAS,
        lit("Les recordamos que la asistencia a clase es obligatoria y que la acumulación de "
            "faltas sin justificar puede suponer la pérdida del derecho a la evaluación continua "
            "en las materias afectadas. Les rogamos que justifiquen las faltas ante el tutor/a "
            "y que velen por la asistencia regular de su hijo/a."),
        lit("Atentamente,")),
     [TUTOR, JEFATURA, FAMILIA]),
    ("Inf_Dis2.TLF", "NOTIFICACIÓN DE INASISTENCIA AL CENTRO", parrafos(
        lit("Estimada familia:"),
        "'Les notificamos que su hijo/a ' + " + ALUMNO + " + ', alumno/a de ' + " + GRUPO +
        " + ', no ha asistido al Centro el día ' + DTOC(FECHA) + ' sin que conste hasta la "
        "fecha justificación de su ausencia.'",
        si("DESCRIPCIO", "Observaciones: "),
        lit("Les rogamos que, en el plazo de tres días lectivos, presenten ante el tutor/a la "
            "justificación de esta falta o se pongan en contacto con el Centro para aclarar lo "
            "sucedido."),
        lit("Atentamente,")),
     [TUTOR, FAMILIA]),
    ("Inf_Dis3.TLF", "AMONESTACIÓN DE LA JEFATURA DE ESTUDIOS", parrafos(
        lit("Estimada familia:"),
        "'La Jefatura de Estudios les comunica que su hijo/a ' + " + ALUMNO +
        " + ', alumno/a de ' + " + GRUPO + " + ', ha sido amonestado/a por los hechos "
        "ocurridos el día ' + " + FECHA_INC + " + ', que se describen a continuación.'",
        HECHOS, CONSIDERACION, MEDIDAS,
        lit("Les advertimos que la reiteración de conductas contrarias a las normas de "
            "convivencia puede dar lugar a medidas correctoras de mayor gravedad. Les rogamos su "
            "colaboración y quedamos a su disposición para cualquier aclaración."),
        lit("Atentamente,")),
     [JEFATURA, FAMILIA]),
    ("Inf_Dis4.TLF", "NOTIFICACIÓN DE MEDIDAS CORRECTORAS", parrafos(
        lit("Estimada familia:"),
        "'Por los hechos ocurridos el día ' + " + FECHA_INC + " + ', en los que ha participado "
        "su hijo/a ' + " + ALUMNO + " + ', alumno/a de ' + " + GRUPO +
        " + ', y una vez oído el alumno/a, se han adoptado las medidas que se indican.'",
        HECHOS, CONSIDERACION,
        "'Medidas adoptadas o sanción: ' + ALLTRIM(SANCION)",
        lit("Contra esta decisión pueden presentar alegaciones por escrito ante la Dirección "
            "del Centro en el plazo de dos días lectivos a contar desde la recepción de esta "
            "notificación."),
        lit("Atentamente,")),
     [JEFATURA, ("El Director/a", "ALLTRIM(Centro.DIRECTOR)"), FAMILIA]),
    ("Inf_Dis5.TLF", "INFORME A LA COMISIÓN DE CONVIVENCIA / CONSEJO ESCOLAR", parrafos(
        "'La Jefatura de Estudios informa de la incidencia registrada el día ' + " + FECHA_INC +
        " + ' en relación con el alumno/a ' + " + ALUMNO + " + ', de ' + " + GRUPO + " + '.'",
        si("PROFESOR", "Profesor/a que la comunica: ") + " + " + si("ASIGNATUR", " (", ")"),
        HECHOS, CONSIDERACION, MEDIDAS,
        "'Se da traslado a: ' + IIF(COMISION_D, 'Comisión de Convivencia. ', '') + "
        "IIF(CONSEJO_E, 'Consejo Escolar. ', '') + IIF(EXPEDIENTE, 'Se propone la apertura de "
        "expediente disciplinario.', '')",
        lit("Lo que se pone en su conocimiento a los efectos oportunos.")),
     [JEFATURA, ("Vº Bº El Director/a", "ALLTRIM(Centro.DIRECTOR)")]),
]

# The documents over all the pupil's incidents: an opening text, then every incident.
DISCIPLINA_TODAS = [
    ("Inf_Dis6.TLF", "RELACIÓN DE INCIDENCIAS DEL ALUMNO/A", lit(LISTA), None, [JEFATURA]),
    ("Inf_Dis7.TLF", "COMUNICACIÓN A LA FAMILIA DE LAS INCIDENCIAS", parrafos(
        lit("Estimada familia:"),
        "'Les informamos de las incidencias de disciplina registradas este curso en relación con "
        "su hijo/a ' + " + ALUMNO + " + ', alumno/a de ' + " + GRUPO + " + ', que se detallan "
        "a continuación.'"),
     lit("Les rogamos que revisen esta relación con su hijo/a y que se pongan en contacto con "
         "el tutor/a si desean comentarla."), [TUTOR, FAMILIA]),
    ("Inf_Dis8.TLF", "COMPROMISO DE CONVIVENCIA", parrafos(
        "'Reunidos el tutor/a del grupo ' + " + GRUPO + " + ', el alumno/a ' + " + ALUMNO +
        " + ' y su familia, a la vista de las incidencias que se relacionan, acuerdan suscribir "
        "el presente compromiso de convivencia.'"),
     lit("El alumno/a se compromete a respetar las normas de convivencia del Centro; la "
         "familia, a colaborar con el tutor/a y a acudir a las entrevistas que se le propongan; "
         "el Centro, a informar a la familia de la evolución del alumno/a."),
     [("El alumno/a", ALUMNO), FAMILIA, TUTOR]),
    ("Inf_Dis9.TLF", "CITACIÓN A LA FAMILIA", parrafos(
        lit("Estimada familia:"),
        "'Les citamos a una entrevista con la Jefatura de Estudios para tratar la conducta de "
        "su hijo/a ' + " + ALUMNO + " + ', alumno/a de ' + " + GRUPO + " + ', a la vista de "
        "las incidencias siguientes.'"),
     lit("Día y hora de la entrevista: ____________________________. En caso de no poder "
         "asistir, les rogamos que lo comuniquen al Centro para fijar otra fecha."),
     [JEFATURA, FAMILIA]),
    ("InfDis10.inf", "INFORME DE CONDUCTA PARA EL DEPARTAMENTO DE ORIENTACIÓN", parrafos(
        "'Se remite al Departamento de Orientación la relación de incidencias del alumno/a ' + "
        + ALUMNO + " + ', de ' + " + GRUPO + " + ', para su valoración y, en su caso, la "
        "propuesta de medidas de apoyo.'"),
     lit("Observaciones del tutor/a: _________________________________________________"),
     [TUTOR, JEFATURA]),
    ("InfDis11.TLF", "CERTIFICADO DE INCIDENCIAS DE DISCIPLINA", parrafos(
        "'La Jefatura de Estudios certifica que, según los registros del Centro, constan las "
        "siguientes incidencias de disciplina del alumno/a ' + " + ALUMNO + " + ', de ' + " +
        GRUPO + " + '.'"),
     lit("Y para que conste a los efectos oportunos, se expide el presente certificado."),
     [JEFATURA, ("Vº Bº El Director/a", "ALLTRIM(Centro.DIRECTOR)")]),
]

# ---------------------------------------------------------------- files (Temp_Exp)

ALUMNO_EXP = [("Alumno/a:", ALUMNO + " + " + si("EDAD", " (", " años)")),
              ("Curso y grupo:", GRUPO),
              ("Expediente:", "'nº ' + ALLTRIM(EXPED_NUM) + ', iniciado el ' + DTOC(FECHA_INI)")]
HECHOS_EXP = "'Hechos: ' + ALLTRIM(DESCRIPCIO)"
DIA = "DTOC(DIA_INCIDE)"
DIRECTOR = ("El Director/a", "ALLTRIM(Centro.DIRECTOR)")
INSTRUCTOR = ("El Instructor/a", "ALLTRIM(INSTRUCTOR)")
PADRES = ("Recibí: el padre, la madre o el tutor/a legal", None)
INTERESADO = ("El alumno/a", ALUMNO)
RECIBI_INSP = ("Recibí: el Servicio de Inspección", None)
SOBRE = ("'en relación con el alumno/a ' + " + ALUMNO + " + ', de ' + " + GRUPO +
         " + ', por los hechos ocurridos el día ' + " + DIA)
COMPARECENCIA = lit("Día y hora de la comparecencia: ____________________________, en el "
                    "despacho de la Jefatura de Estudios.")
PREGUNTAS = lit("Preguntado/a sobre los hechos que se investigan, manifiesta lo siguiente:")

EXPEDIENTES = [
    ("NOMBRAMIENTO DEL INSTRUCTOR/A", parrafos(
        "'En uso de las competencias que me atribuye la normativa vigente sobre derechos y "
        "deberes del alumnado y normas de convivencia, y vistos los hechos ocurridos el día ' "
        "+ " + DIA + " + ', en los que aparece implicado el alumno/a ' + " + ALUMNO + " + ', de "
        "' + " + GRUPO + " + ', ACUERDO:'",
        "'Primero. Incoar el expediente disciplinario nº ' + ALLTRIM(EXPED_NUM) + ' con fecha ' "
        "+ DTOC(FECHA_INI) + '.'",
        "'Segundo. Nombrar instructor/a del expediente a D./Dña. ' + ALLTRIM(INSTRUCTOR) + ', "
        "profesor/a de este Centro.'",
        lit("Tercero. Notificar este acuerdo al instructor/a, al alumno/a y a sus padres o "
            "representantes legales, que podrán recusar al instructor/a ante la Dirección en el "
            "plazo de dos días lectivos."),
        HECHOS_EXP), [DIRECTOR, ("Recibí: el instructor/a", "ALLTRIM(INSTRUCTOR)")], 0),
    ("INICIO DEL EXPEDIENTE. COMUNICACIÓN AL INTERESADO Y A SUS PADRES", parrafos(
        lit("Estimada familia:"),
        "'Les comunico que con fecha ' + DTOC(FECHA_INI) + ' se ha iniciado expediente "
        "disciplinario a su hijo/a ' + " + ALUMNO + " + ', alumno/a de ' + " + GRUPO + " + ', "
        "por los hechos ocurridos el día ' + " + DIA + " + '.'",
        HECHOS_EXP,
        "'Ha sido nombrado instructor/a D./Dña. ' + ALLTRIM(INSTRUCTOR) + '. Podrán recusarlo "
        "ante la Dirección en el plazo de dos días lectivos si concurre alguna de las causas "
        "previstas en la ley.'",
        si("MED_PROV", "Medidas provisionales adoptadas: "),
        lit("Atentamente,")), [DIRECTOR, PADRES], 0),
    ("INICIO DEL EXPEDIENTE. COMUNICACIÓN AL SERVICIO DE INSPECCIÓN", parrafos(
        lit("Al Servicio de Inspección Educativa:"),
        "'Le comunico que con fecha ' + DTOC(FECHA_INI) + ' se ha iniciado en este Centro el "
        "expediente disciplinario nº ' + ALLTRIM(EXPED_NUM) + ' ' + " + SOBRE + " + '.'",
        HECHOS_EXP,
        "'Instructor/a: D./Dña. ' + ALLTRIM(INSTRUCTOR) + '.'",
        si("MED_PROV", "Medidas provisionales: "),
        lit("Lo que le comunico para su conocimiento y efectos.")),
     [DIRECTOR, RECIBI_INSP], 0),
    ("MEDIDAS PROVISIONALES", parrafos(
        "'En el expediente disciplinario nº ' + ALLTRIM(EXPED_NUM) + ', ' + " + SOBRE + " + ', "
        "y con el fin de garantizar el normal desarrollo de la actividad del Centro, a "
        "propuesta del instructor/a se adoptan las siguientes medidas provisionales:'",
        "ALLTRIM(MED_PROV)",
        lit("Estas medidas podrán ser revocadas en cualquier momento del procedimiento y su "
            "duración se tendrá en cuenta en la resolución del expediente.")),
     [DIRECTOR, INSTRUCTOR, PADRES], 0),
    ("CITACIÓN A LOS PADRES", parrafos(
        lit("Estimada familia:"),
        "'En el expediente disciplinario nº ' + ALLTRIM(EXPED_NUM) + ' que se instruye a su "
        "hijo/a ' + " + ALUMNO + " + ', les cito a comparecer ante el instructor/a para ser "
        "oídos en relación con los hechos ocurridos el día ' + " + DIA + " + '.'",
        COMPARECENCIA,
        lit("Pueden aportar los documentos y proponer las pruebas que estimen oportunos."),
        lit("Atentamente,")), [INSTRUCTOR, PADRES], 0),
    ("CITACIÓN AL ALUMNO/A INCULPADO/A", parrafos(
        "'Se cita al alumno/a ' + " + ALUMNO + " + ', de ' + " + GRUPO + " + ', a comparecer "
        "ante el instructor/a del expediente disciplinario nº ' + ALLTRIM(EXPED_NUM) + ' para "
        "prestar declaración sobre los hechos ocurridos el día ' + " + DIA + " + '.'",
        COMPARECENCIA,
        lit("Podrá acudir acompañado/a de su padre, madre o tutor/a legal.")),
     [INSTRUCTOR, INTERESADO], 0),
    ("CITACIÓN DE TESTIGO", parrafos(
        lit("D./Dña. ______________________________________________"),
        "'En el expediente disciplinario nº ' + ALLTRIM(EXPED_NUM) + ' que se instruye ' + " +
        SOBRE + " + ', se le cita a comparecer como testigo ante el instructor/a.'",
        COMPARECENCIA), [INSTRUCTOR, ("El testigo", None)], 0),
    ("DECLARACIÓN DEL INTERESADO", parrafos(
        "'En ' + ALLTRIM(Centro.CIUDAD) + ', ante el instructor/a del expediente disciplinario "
        "nº ' + ALLTRIM(EXPED_NUM) + ', comparece el alumno/a ' + " + ALUMNO + " + ', de ' + " +
        GRUPO + " + ', en relación con los hechos ocurridos el día ' + " + DIA + " + '.'",
        PREGUNTAS), [INTERESADO, INSTRUCTOR], 10),
    ("DECLARACIÓN DE LOS PADRES/TUTORES", parrafos(
        "'Ante el instructor/a del expediente disciplinario nº ' + ALLTRIM(EXPED_NUM) + ' "
        "comparece D./Dña. ______________________________, padre, madre o tutor/a legal del "
        "alumno/a ' + " + ALUMNO + " + ', en relación con los hechos ocurridos el día ' + " +
        DIA + " + '.'", PREGUNTAS), [("El padre, la madre o el tutor/a legal", None),
                                     INSTRUCTOR], 10),
    ("DECLARACIÓN DE UN TESTIGO", parrafos(
        "'Ante el instructor/a del expediente disciplinario nº ' + ALLTRIM(EXPED_NUM) + ' "
        "comparece como testigo D./Dña. ______________________________, ' + " + SOBRE + " + '.'",
        PREGUNTAS), [("El testigo", None), INSTRUCTOR], 10),
    ("PROPUESTA DE RESOLUCIÓN", parrafos(
        "'El instructor/a del expediente disciplinario nº ' + ALLTRIM(EXPED_NUM) + ', "
        "instruido ' + " + SOBRE + " + ', una vez practicadas las diligencias oportunas, "
        "formula la siguiente propuesta de resolución:'",
        HECHOS_EXP, "'Propuesta: ' + ALLTRIM(PROPUESTA)"), [INSTRUCTOR], 0),
    ("AUDIENCIA A LOS PADRES/TUTORES (PROPUESTA DE RESOLUCIÓN)", parrafos(
        lit("Estimada familia:"),
        "'Concluida la instrucción del expediente disciplinario nº ' + ALLTRIM(EXPED_NUM) + ' "
        "de su hijo/a ' + " + ALUMNO + " + ', les doy traslado de la propuesta de resolución:'",
        "ALLTRIM(PROPUESTA)",
        lit("Disponen de un plazo de dos días lectivos para examinar el expediente y presentar "
            "las alegaciones y documentos que estimen pertinentes."),
        lit("Atentamente,")), [INSTRUCTOR, PADRES], 0),
    ("RESOLUCIÓN DEL CONSEJO ESCOLAR", parrafos(
        "'Visto el expediente disciplinario nº ' + ALLTRIM(EXPED_NUM) + ' instruido ' + " +
        SOBRE + " + ', y la propuesta del instructor/a, el Consejo Escolar RESUELVE:'",
        "ALLTRIM(RESOL_CE)",
        lit("Contra esta resolución puede interponerse recurso de alzada ante la Dirección de "
            "Área Territorial en el plazo de un mes.")),
     [("El Secretario/a del Consejo Escolar", None), ("Vº Bº El Presidente/a",
                                                      "ALLTRIM(Centro.DIRECTOR)")], 0),
    ("NOTIFICACIÓN DE LA RESOLUCIÓN A LOS PADRES", parrafos(
        lit("Estimada familia:"),
        "'Les notifico la resolución del Consejo Escolar en el expediente disciplinario nº ' + "
        "ALLTRIM(EXPED_NUM) + ' instruido a su hijo/a ' + " + ALUMNO + " + ':'",
        "ALLTRIM(RESOL_CE)",
        lit("Contra esta resolución pueden interponer recurso de alzada ante la Dirección de "
            "Área Territorial en el plazo de un mes a contar desde el día siguiente a su "
            "notificación."),
        lit("Atentamente,")), [DIRECTOR, PADRES], 0),
    ("NOTIFICACIÓN DE LA RESOLUCIÓN AL SERVICIO DE INSPECCIÓN", parrafos(
        lit("Al Servicio de Inspección Educativa:"),
        "'Le comunico la resolución del Consejo Escolar en el expediente disciplinario nº ' + "
        "ALLTRIM(EXPED_NUM) + ', instruido ' + " + SOBRE + " + ':'",
        "ALLTRIM(RESOL_CE)", si("FECHA_FIN", "Fecha de conclusión del expediente: ")),
     [DIRECTOR, RECIBI_INSP], 0),
    ("DILIGENCIA DE CIERRE DEL EXPEDIENTE", parrafos(
        "'Se extiende la presente diligencia para hacer constar que el expediente disciplinario "
        "nº ' + ALLTRIM(EXPED_NUM) + ', instruido ' + " + SOBRE + " + ', iniciado el ' + "
        "DTOC(FECHA_INI) + ', ha concluido el ' + DTOC(FECHA_FIN) + '.'",
        si("RESOL_CE", "Resolución: ")), [INSTRUCTOR, DIRECTOR], 0),
    ("COMUNICACIÓN AL TUTOR/A DEL GRUPO", parrafos(
        "'Se comunica al tutor/a del grupo ' + " + GRUPO + " + ' la apertura del expediente "
        "disciplinario nº ' + ALLTRIM(EXPED_NUM) + ' al alumno/a ' + " + ALUMNO + " + ' por "
        "los hechos ocurridos el día ' + " + DIA + " + '.'",
        si("MED_PROV", "Medidas provisionales: "),
        lit("Se ruega que informe al equipo docente del grupo y que comunique a la Jefatura de "
            "Estudios cualquier circunstancia relevante.")),
     [JEFATURA, ("Recibí: el tutor/a", None)], 0),
    ("ACTA DE COMPARECENCIA", parrafos(
        "'En la fecha indicada comparecen ante el instructor/a del expediente disciplinario nº "
        "' + ALLTRIM(EXPED_NUM) + ' las personas que firman, en relación con los hechos "
        "ocurridos el día ' + " + DIA + " + '.'", lit("Se hace constar lo siguiente:")),
     [INSTRUCTOR, ("Los comparecientes", None)], 8),
    ("PLIEGO DE CARGOS", parrafos(
        "'El instructor/a del expediente disciplinario nº ' + ALLTRIM(EXPED_NUM) + ' formula "
        "al alumno/a ' + " + ALUMNO + " + ', de ' + " + GRUPO + " + ', el siguiente pliego de "
        "cargos:'", HECHOS_EXP,
        lit("El alumno/a y su familia disponen de dos días lectivos para contestar a este "
            "pliego de cargos y proponer las pruebas que estimen oportunas.")),
     [INSTRUCTOR, PADRES], 0),
    ("ÍNDICE DEL EXPEDIENTE", parrafos(
        "'Expediente disciplinario nº ' + ALLTRIM(EXPED_NUM) + ' instruido ' + " + SOBRE +
        " + '.'",
        lit("1. Nombramiento del instructor/a.\n2. Comunicaciones de inicio.\n3. Medidas "
            "provisionales.\n4. Citaciones y declaraciones.\n5. Propuesta de resolución y "
            "audiencia.\n6. Resolución y notificaciones.\n7. Diligencia de cierre.")),
     [INSTRUCTOR], 0),
]

MOTIVOSF = """<?xml version="1.0" encoding="UTF-8"?>
<report name="MOTIVOSF.TLD" source="Motivos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="20" top="15" right="20" bottom="15"/>
  <font family="Arial" size="10"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Motivos" database="TAVAliasDB" table="MOTIVOS" tag="ID"/>
  <band kind="pageHeader" height="24">
    <field x="0" y="0" width="120" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="120" y="0.5" width="50" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="9" width="170" height="8" text="Descripción de Faltas de Disciplina" size="14" bold="true" align="center"/>
    <line x="0" y="20" width="170" height="0" penWidth="0.4"/>
  </band>
  <band kind="columnHeader" height="8">
    <label x="0" y="1" width="12" height="5" text="Nº" size="9" bold="true"/>
    <label x="14" y="1" width="156" height="5" text="Descripción" size="9" bold="true"/>
    <line x="0" y="6.5" width="170" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="7" stretch="true">
    <expression x="0" y="1" width="12" height="5" text="ALLTRIM(STR(ID))" size="9.5"/>
    <memo x="14" y="1" width="156" height="5" text="DESCRIPCIO" size="9.5"/>
  </band>
  <band kind="summary" height="10">
    <line x="0" y="1" width="170" height="0" penWidth="0.2"/>
    <expression x="0" y="3" width="170" height="5" text="'Total de descripciones: ' + ALLTRIM(STR(COUNT()))" size="9" bold="true"/>
  </band>
  <band kind="pageFooter" height="8">
    <expression x="0" y="2.5" width="170" height="5" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))" size="8" align="center"/>
  </band>
</report>
"""


def plantillas():
    out = {}
    for nombre, titulo, cuerpo, firmantes in DISCIPLINA:
        out[nombre] = informe(nombre, "Dis", "TempDis", titulo, None, ALUMNO_DIS, cuerpo,
                              firmantes)
    for nombre, titulo, apertura, cierre, firmantes in DISCIPLINA_TODAS:
        out[nombre] = informe(nombre, "Dis", "TempDis", titulo, None, ALUMNO_DIS, apertura,
                              firmantes, detalle=INCIDENCIA, cierre=cierre)
    assert len(EXPEDIENTES) == 20
    for n, (titulo, cuerpo, firmantes, renglones) in enumerate(EXPEDIENTES):
        nombre = f"Exped_{n:02d}.TLF"
        out[nombre] = informe(nombre, "Exp", "Temp_Exp", titulo,
                              "'Expediente disciplinario nº ' + ALLTRIM(EXPED_NUM)", ALUMNO_EXP,
                              cuerpo, firmantes, renglones=renglones)
    out["MOTIVOSF.TLD"] = MOTIVOSF
    return out


def main(argv):
    comprobar = "--check" in argv
    args = [a for a in argv if a != "--check"]
    carpeta = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "resources",
                                                "programa")
    distintos = []
    for nombre, texto in plantillas().items():
        ruta = os.path.join(carpeta, nombre)
        actual = open(ruta, encoding="utf-8").read() if os.path.exists(ruta) else None
        if actual == texto:
            continue
        distintos.append(nombre)
        if not comprobar:
            with open(ruta, "w", encoding="utf-8") as f:
                f.write(texto)
    if comprobar and distintos:
        print("Plantillas que no coinciden con su generador: " + ", ".join(distintos))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
