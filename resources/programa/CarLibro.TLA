<?xml version="1.0" encoding="UTF-8"?>
<!-- Letters to the pupils' previous schools asking for their grade books: one page per pupil of
     TempLESC, with the book's name of TempLES_. -->
<report name="CarLibro.TLA" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="10"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Libro" database="C:\TAV32P" table="TempLES_"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TempLESC" tag="AAN"/>
  <band kind="detail" height="270">
    <field x="0" y="0" width="110" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <field x="0" y="6.5" width="110" height="4.5" text="Centro.DIRECCION" size="9"/>
    <expression x="0" y="11" width="110" height="4.5" text="TRIM(Centro.DP) + ' ' + TRIM(Centro.CIUDAD) + IIF(TRIM(Centro.PROVINCIA) = '', '', ' (' + TRIM(Centro.PROVINCIA) + ')')" size="9"/>
    <line x="0" y="18" width="180" height="0" penWidth="0.4"/>
    <expression x="95" y="30" width="85" height="5" text="IIF(TRIM(DIRECTOR) = '', 'Sr./Sra. Director/a', 'Sr./Sra. D./Dña. ' + TRIM(DIRECTOR))" bold="true" clip="true"/>
    <field x="95" y="35" width="85" height="5" text="CENTROPROC" clip="true"/>
    <field x="95" y="40" width="85" height="5" text="DIRECCION" clip="true"/>
    <expression x="95" y="45" width="85" height="5" text="TRIM(CP) + ' ' + TRIM(LOCALIDAD) + IIF(TRIM(PROVINCIA) = '', '', ' (' + TRIM(PROVINCIA) + ')')" clip="true"/>
    <expression x="0" y="60" width="180" height="5" text="TRIM(Centro.CIUDAD) + ', a ' + ALLTRIM(STR(DAY(DATE))) + ' de ' + IIF(MONTH(DATE) = 1, 'enero', IIF(MONTH(DATE) = 2, 'febrero', IIF(MONTH(DATE) = 3, 'marzo', IIF(MONTH(DATE) = 4, 'abril', IIF(MONTH(DATE) = 5, 'mayo', IIF(MONTH(DATE) = 6, 'junio', IIF(MONTH(DATE) = 7, 'julio', IIF(MONTH(DATE) = 8, 'agosto', IIF(MONTH(DATE) = 9, 'septiembre', IIF(MONTH(DATE) = 10, 'octubre', IIF(MONTH(DATE) = 11, 'noviembre', IIF(MONTH(DATE) = 12, 'diciembre', '')))))))))))) + ' de ' + ALLTRIM(STR(YEAR(DATE)))" align="right"/>
    <expression x="0" y="70" width="180" height="5" text="'Asunto: Petición del ' + TRIM(Libro.TEXTO)" bold="true"/>
    <label x="0" y="80" width="180" height="5" text="Sr./Sra. Director/a:"/>
    <memo x="0" y="88" width="180" height="30" text="'Habiéndose matriculado en este Centro en el presente curso el alumno/a ' + TRIM(AAN) + ', nacido/a el ' + DTOC(FENAC) + IIF(TRIM(NATDE) = '', '', ' en ' + TRIM(NATDE)) + IIF(TRIM(PROVNATDE) = '', '', ' (' + TRIM(PROVNATDE) + ')') + ', que cursó estudios en ese Centro, le ruego que nos remita su ' + TRIM(Libro.TEXTO) + ' para continuar en él la anotación de sus calificaciones.'"/>
    <label x="0" y="124" width="180" height="5" text="Agradeciendo de antemano su colaboración, le saluda atentamente,"/>
    <label x="100" y="140" width="80" height="5" text="El/La Secretario/a" align="center"/>
    <field x="100" y="162" width="80" height="5" text="Centro.SECRETARIO" size="9" align="center"/>
    <expression x="0" y="250" width="180" height="4.5" size="7" text="'Alumno/a: ' + TRIM(AAN) + '   Nº de expediente: ' + TRIM(EXPED) + '   Curso: ' + TRIM(CURSO) + 'º ' + TRIM(NIVEL) + ' ' + TRIM(GRUPO)"/>
  </band>
</report>
