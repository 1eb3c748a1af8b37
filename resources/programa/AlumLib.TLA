<?xml version="1.0" encoding="UTF-8"?>
<report name="AlumLib.TLA" source="Alumnos" printIfEmpty="true">
  <page paper="A4" orientation="landscape" left="12" top="10" right="12" bottom="10"/>
  <font family="Arial" size="7"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Cabecera" database="C:\TAV32P" table="TempALi0"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TempALi1" tag="ALUMNO"/>
  <band kind="pageHeader" height="25">
    <field x="0" y="0" width="200" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="200" y="0.5" width="73" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="7" width="273" height="6" text="Alumnos y Libros asignados" size="13" bold="true" align="center"/>
    <expression x="0" y="13" width="273" height="5" size="10" bold="true" align="center" text="'Nivel: ' + TRIM(Cabecera.NIVEL) + '   Curso: ' + TRIM(Cabecera.CURSO)"/>
    <label x="0" y="19" width="8" height="4.5" text="Nº" bold="true"/>
    <label x="9" y="19" width="62" height="4.5" text="Alumno/a" bold="true"/>
    <label x="72" y="19" width="8" height="4.5" text="Gr." bold="true"/>
    <field x="80.0" y="19" width="6.2" height="4.5" text="Cabecera.Campo0" size="6" bold="true" align="center" clip="true"/>
    <field x="86.2" y="19" width="6.2" height="4.5" text="Cabecera.Campo1" size="6" bold="true" align="center" clip="true"/>
    <field x="92.4" y="19" width="6.2" height="4.5" text="Cabecera.Campo2" size="6" bold="true" align="center" clip="true"/>
    <field x="98.6" y="19" width="6.2" height="4.5" text="Cabecera.Campo3" size="6" bold="true" align="center" clip="true"/>
    <field x="104.8" y="19" width="6.2" height="4.5" text="Cabecera.Campo4" size="6" bold="true" align="center" clip="true"/>
    <field x="111.0" y="19" width="6.2" height="4.5" text="Cabecera.Campo5" size="6" bold="true" align="center" clip="true"/>
    <field x="117.2" y="19" width="6.2" height="4.5" text="Cabecera.Campo6" size="6" bold="true" align="center" clip="true"/>
    <field x="123.4" y="19" width="6.2" height="4.5" text="Cabecera.Campo7" size="6" bold="true" align="center" clip="true"/>
    <field x="129.6" y="19" width="6.2" height="4.5" text="Cabecera.Campo8" size="6" bold="true" align="center" clip="true"/>
    <field x="135.8" y="19" width="6.2" height="4.5" text="Cabecera.Campo9" size="6" bold="true" align="center" clip="true"/>
    <field x="142.0" y="19" width="6.2" height="4.5" text="Cabecera.Campo10" size="6" bold="true" align="center" clip="true"/>
    <field x="148.2" y="19" width="6.2" height="4.5" text="Cabecera.Campo11" size="6" bold="true" align="center" clip="true"/>
    <field x="154.4" y="19" width="6.2" height="4.5" text="Cabecera.Campo12" size="6" bold="true" align="center" clip="true"/>
    <field x="160.6" y="19" width="6.2" height="4.5" text="Cabecera.Campo13" size="6" bold="true" align="center" clip="true"/>
    <field x="166.8" y="19" width="6.2" height="4.5" text="Cabecera.Campo14" size="6" bold="true" align="center" clip="true"/>
    <field x="173.0" y="19" width="6.2" height="4.5" text="Cabecera.Campo15" size="6" bold="true" align="center" clip="true"/>
    <field x="179.2" y="19" width="6.2" height="4.5" text="Cabecera.Campo16" size="6" bold="true" align="center" clip="true"/>
    <field x="185.4" y="19" width="6.2" height="4.5" text="Cabecera.Campo17" size="6" bold="true" align="center" clip="true"/>
    <field x="191.6" y="19" width="6.2" height="4.5" text="Cabecera.Campo18" size="6" bold="true" align="center" clip="true"/>
    <field x="197.8" y="19" width="6.2" height="4.5" text="Cabecera.Campo19" size="6" bold="true" align="center" clip="true"/>
    <field x="204.0" y="19" width="6.2" height="4.5" text="Cabecera.Campo20" size="6" bold="true" align="center" clip="true"/>
    <field x="210.2" y="19" width="6.2" height="4.5" text="Cabecera.Campo21" size="6" bold="true" align="center" clip="true"/>
    <field x="216.4" y="19" width="6.2" height="4.5" text="Cabecera.Campo22" size="6" bold="true" align="center" clip="true"/>
    <field x="222.6" y="19" width="6.2" height="4.5" text="Cabecera.Campo23" size="6" bold="true" align="center" clip="true"/>
    <field x="228.8" y="19" width="6.2" height="4.5" text="Cabecera.Campo24" size="6" bold="true" align="center" clip="true"/>
    <field x="235.0" y="19" width="6.2" height="4.5" text="Cabecera.Campo25" size="6" bold="true" align="center" clip="true"/>
    <field x="241.2" y="19" width="6.2" height="4.5" text="Cabecera.Campo26" size="6" bold="true" align="center" clip="true"/>
    <field x="247.4" y="19" width="6.2" height="4.5" text="Cabecera.Campo27" size="6" bold="true" align="center" clip="true"/>
    <field x="253.6" y="19" width="6.2" height="4.5" text="Cabecera.Campo28" size="6" bold="true" align="center" clip="true"/>
    <field x="259.8" y="19" width="6.2" height="4.5" text="Cabecera.Campo29" size="6" bold="true" align="center" clip="true"/>
    <field x="266.0" y="19" width="6.2" height="4.5" text="Cabecera.Campo30" size="6" bold="true" align="center" clip="true"/>
    <line x="80.0" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="86.2" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="92.4" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="98.6" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="104.8" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="111.0" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="117.2" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="123.4" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="129.6" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="135.8" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="142.0" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="148.2" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="154.4" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="160.6" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="166.8" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="173.0" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="179.2" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="185.4" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="191.6" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="197.8" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="204.0" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="210.2" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="216.4" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="222.6" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="228.8" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="235.0" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="241.2" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="247.4" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="253.6" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="259.8" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="266.0" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="272.2" y="18.5" width="0" height="5" penWidth="0.1"/>
    <line x="0" y="24" width="273" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="4.5">
    <expression x="0" y="0" width="8" height="4.2" text="STR(RECORDNUMBER, 3)"/>
    <field x="9" y="0" width="62" height="4.2" text="ALUMNO" clip="true"/>
    <field x="72" y="0" width="8" height="4.2" text="GRUPO"/>
    <expression x="80.0" y="0" width="6.2" height="4.2" text="IIF(Campo0 = 1, 'X', '')" align="center"/>
    <expression x="86.2" y="0" width="6.2" height="4.2" text="IIF(Campo1 = 1, 'X', '')" align="center"/>
    <expression x="92.4" y="0" width="6.2" height="4.2" text="IIF(Campo2 = 1, 'X', '')" align="center"/>
    <expression x="98.6" y="0" width="6.2" height="4.2" text="IIF(Campo3 = 1, 'X', '')" align="center"/>
    <expression x="104.8" y="0" width="6.2" height="4.2" text="IIF(Campo4 = 1, 'X', '')" align="center"/>
    <expression x="111.0" y="0" width="6.2" height="4.2" text="IIF(Campo5 = 1, 'X', '')" align="center"/>
    <expression x="117.2" y="0" width="6.2" height="4.2" text="IIF(Campo6 = 1, 'X', '')" align="center"/>
    <expression x="123.4" y="0" width="6.2" height="4.2" text="IIF(Campo7 = 1, 'X', '')" align="center"/>
    <expression x="129.6" y="0" width="6.2" height="4.2" text="IIF(Campo8 = 1, 'X', '')" align="center"/>
    <expression x="135.8" y="0" width="6.2" height="4.2" text="IIF(Campo9 = 1, 'X', '')" align="center"/>
    <expression x="142.0" y="0" width="6.2" height="4.2" text="IIF(Campo10 = 1, 'X', '')" align="center"/>
    <expression x="148.2" y="0" width="6.2" height="4.2" text="IIF(Campo11 = 1, 'X', '')" align="center"/>
    <expression x="154.4" y="0" width="6.2" height="4.2" text="IIF(Campo12 = 1, 'X', '')" align="center"/>
    <expression x="160.6" y="0" width="6.2" height="4.2" text="IIF(Campo13 = 1, 'X', '')" align="center"/>
    <expression x="166.8" y="0" width="6.2" height="4.2" text="IIF(Campo14 = 1, 'X', '')" align="center"/>
    <expression x="173.0" y="0" width="6.2" height="4.2" text="IIF(Campo15 = 1, 'X', '')" align="center"/>
    <expression x="179.2" y="0" width="6.2" height="4.2" text="IIF(Campo16 = 1, 'X', '')" align="center"/>
    <expression x="185.4" y="0" width="6.2" height="4.2" text="IIF(Campo17 = 1, 'X', '')" align="center"/>
    <expression x="191.6" y="0" width="6.2" height="4.2" text="IIF(Campo18 = 1, 'X', '')" align="center"/>
    <expression x="197.8" y="0" width="6.2" height="4.2" text="IIF(Campo19 = 1, 'X', '')" align="center"/>
    <expression x="204.0" y="0" width="6.2" height="4.2" text="IIF(Campo20 = 1, 'X', '')" align="center"/>
    <expression x="210.2" y="0" width="6.2" height="4.2" text="IIF(Campo21 = 1, 'X', '')" align="center"/>
    <expression x="216.4" y="0" width="6.2" height="4.2" text="IIF(Campo22 = 1, 'X', '')" align="center"/>
    <expression x="222.6" y="0" width="6.2" height="4.2" text="IIF(Campo23 = 1, 'X', '')" align="center"/>
    <expression x="228.8" y="0" width="6.2" height="4.2" text="IIF(Campo24 = 1, 'X', '')" align="center"/>
    <expression x="235.0" y="0" width="6.2" height="4.2" text="IIF(Campo25 = 1, 'X', '')" align="center"/>
    <expression x="241.2" y="0" width="6.2" height="4.2" text="IIF(Campo26 = 1, 'X', '')" align="center"/>
    <expression x="247.4" y="0" width="6.2" height="4.2" text="IIF(Campo27 = 1, 'X', '')" align="center"/>
    <expression x="253.6" y="0" width="6.2" height="4.2" text="IIF(Campo28 = 1, 'X', '')" align="center"/>
    <expression x="259.8" y="0" width="6.2" height="4.2" text="IIF(Campo29 = 1, 'X', '')" align="center"/>
    <expression x="266.0" y="0" width="6.2" height="4.2" text="IIF(Campo30 = 1, 'X', '')" align="center"/>
  </band>
  <band kind="summary" height="8">
    <line x="0" y="1" width="273" height="0" penWidth="0.3"/>
    <label x="9" y="2" width="62" height="4.5" text="Totales:" bold="true"/>
    <expression x="80.0" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo0) = '', '', ALLTRIM(STR(SUM(Campo0))))" size="6.5" bold="true" align="center"/>
    <expression x="86.2" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo1) = '', '', ALLTRIM(STR(SUM(Campo1))))" size="6.5" bold="true" align="center"/>
    <expression x="92.4" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo2) = '', '', ALLTRIM(STR(SUM(Campo2))))" size="6.5" bold="true" align="center"/>
    <expression x="98.6" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo3) = '', '', ALLTRIM(STR(SUM(Campo3))))" size="6.5" bold="true" align="center"/>
    <expression x="104.8" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo4) = '', '', ALLTRIM(STR(SUM(Campo4))))" size="6.5" bold="true" align="center"/>
    <expression x="111.0" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo5) = '', '', ALLTRIM(STR(SUM(Campo5))))" size="6.5" bold="true" align="center"/>
    <expression x="117.2" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo6) = '', '', ALLTRIM(STR(SUM(Campo6))))" size="6.5" bold="true" align="center"/>
    <expression x="123.4" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo7) = '', '', ALLTRIM(STR(SUM(Campo7))))" size="6.5" bold="true" align="center"/>
    <expression x="129.6" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo8) = '', '', ALLTRIM(STR(SUM(Campo8))))" size="6.5" bold="true" align="center"/>
    <expression x="135.8" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo9) = '', '', ALLTRIM(STR(SUM(Campo9))))" size="6.5" bold="true" align="center"/>
    <expression x="142.0" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo10) = '', '', ALLTRIM(STR(SUM(Campo10))))" size="6.5" bold="true" align="center"/>
    <expression x="148.2" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo11) = '', '', ALLTRIM(STR(SUM(Campo11))))" size="6.5" bold="true" align="center"/>
    <expression x="154.4" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo12) = '', '', ALLTRIM(STR(SUM(Campo12))))" size="6.5" bold="true" align="center"/>
    <expression x="160.6" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo13) = '', '', ALLTRIM(STR(SUM(Campo13))))" size="6.5" bold="true" align="center"/>
    <expression x="166.8" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo14) = '', '', ALLTRIM(STR(SUM(Campo14))))" size="6.5" bold="true" align="center"/>
    <expression x="173.0" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo15) = '', '', ALLTRIM(STR(SUM(Campo15))))" size="6.5" bold="true" align="center"/>
    <expression x="179.2" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo16) = '', '', ALLTRIM(STR(SUM(Campo16))))" size="6.5" bold="true" align="center"/>
    <expression x="185.4" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo17) = '', '', ALLTRIM(STR(SUM(Campo17))))" size="6.5" bold="true" align="center"/>
    <expression x="191.6" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo18) = '', '', ALLTRIM(STR(SUM(Campo18))))" size="6.5" bold="true" align="center"/>
    <expression x="197.8" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo19) = '', '', ALLTRIM(STR(SUM(Campo19))))" size="6.5" bold="true" align="center"/>
    <expression x="204.0" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo20) = '', '', ALLTRIM(STR(SUM(Campo20))))" size="6.5" bold="true" align="center"/>
    <expression x="210.2" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo21) = '', '', ALLTRIM(STR(SUM(Campo21))))" size="6.5" bold="true" align="center"/>
    <expression x="216.4" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo22) = '', '', ALLTRIM(STR(SUM(Campo22))))" size="6.5" bold="true" align="center"/>
    <expression x="222.6" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo23) = '', '', ALLTRIM(STR(SUM(Campo23))))" size="6.5" bold="true" align="center"/>
    <expression x="228.8" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo24) = '', '', ALLTRIM(STR(SUM(Campo24))))" size="6.5" bold="true" align="center"/>
    <expression x="235.0" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo25) = '', '', ALLTRIM(STR(SUM(Campo25))))" size="6.5" bold="true" align="center"/>
    <expression x="241.2" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo26) = '', '', ALLTRIM(STR(SUM(Campo26))))" size="6.5" bold="true" align="center"/>
    <expression x="247.4" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo27) = '', '', ALLTRIM(STR(SUM(Campo27))))" size="6.5" bold="true" align="center"/>
    <expression x="253.6" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo28) = '', '', ALLTRIM(STR(SUM(Campo28))))" size="6.5" bold="true" align="center"/>
    <expression x="259.8" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo29) = '', '', ALLTRIM(STR(SUM(Campo29))))" size="6.5" bold="true" align="center"/>
    <expression x="266.0" y="2" width="6.2" height="4.5" text="IIF(TRIM(Cabecera.Campo30) = '', '', ALLTRIM(STR(SUM(Campo30))))" size="6.5" bold="true" align="center"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="273" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
