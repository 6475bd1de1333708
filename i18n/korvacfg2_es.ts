<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>AutoRefresh</name>
    <message>
        <source>auto</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>read again and again at the chosen interval</source>
        <translation>leer una y otra vez al intervalo elegido</translation>
    </message>
    <message>
        <source>every %1</source>
        <translation>cada %1</translation>
    </message>
    <message>
        <source>port not open</source>
        <translation>puerto no abierto</translation>
    </message>
    <message>
        <source> - tracker not answering, %1</source>
        <translation> - el seguidor no responde, %1</translation>
    </message>
</context>
<context>
    <name>BlockChanges</name>
    <message>
        <source>... and %1 more</source>
        <translation>... y %1 más</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguno</translation>
    </message>
</context>
<context>
    <name>BlockCompare</name>
    <message>
        <source>Gears PA</source>
        <translation>Reductor PA</translation>
    </message>
    <message>
        <source>Gears SA</source>
        <translation>Reductor SA</translation>
    </message>
</context>
<context>
    <name>CallLost</name>
    <message>
        <source>sent twice: the previous level may be the one this call set</source>
        <translation>enviado dos veces: el nivel anterior puede ser el que fijó esta llamada</translation>
    </message>
    <message>
        <source>retried</source>
        <translation>repetido</translation>
    </message>
    <message>
        <source>retried, %1</source>
        <translation>repetido, %1</translation>
    </message>
    <message>
        <source>the tracker may have done it, read it back</source>
        <translation>puede que el seguidor lo haya hecho, vuelva a leerlo</translation>
    </message>
    <message>
        <source>the tracker may hold the new block, read it back</source>
        <translation>puede que el seguidor tenga el bloque nuevo, vuelva a leerlo</translation>
    </message>
    <message>
        <source>no reply came</source>
        <translation>no llegó respuesta</translation>
    </message>
    <message>
        <source>port lost after the call was sent: %1</source>
        <translation>puerto perdido tras enviar la llamada: %1</translation>
    </message>
</context>
<context>
    <name>Durations</name>
    <message>
        <source>10 minutes</source>
        <translation>10 minutos</translation>
    </message>
    <message>
        <source>20 minutes</source>
        <translation>20 minutos</translation>
    </message>
    <message>
        <source>60 minutes</source>
        <translation>60 minutos</translation>
    </message>
    <message>
        <source>2 hours</source>
        <translation>2 horas</translation>
    </message>
    <message>
        <source>6 hours</source>
        <translation>6 horas</translation>
    </message>
    <message>
        <source>12 hours</source>
        <translation>12 horas</translation>
    </message>
    <message>
        <source>24 hours</source>
        <translation>24 horas</translation>
    </message>
</context>
<context>
    <name>EPortNotOpen</name>
    <message>
        <source>Port Not Open</source>
        <translation>Puerto no abierto</translation>
    </message>
</context>
<context>
    <name>IROMFields</name>
    <message>
        <source>KORVA serial #:</source>
        <translation>N.º de serie KORVA:</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Número de serie</translation>
    </message>
    <message>
        <source>Offset [°]</source>
        <translation>Desfase [°]</translation>
    </message>
    <message>
        <source>Offset PA</source>
        <translation>Desfase PA</translation>
    </message>
    <message>
        <source>Offset SA</source>
        <translation>Desfase SA</translation>
    </message>
    <message>
        <source>Range low [°]</source>
        <translation>Rango mín. [°]</translation>
    </message>
    <message>
        <source>Range PA low</source>
        <translation>Rango PA mínimo</translation>
    </message>
    <message>
        <source>Range high [°]</source>
        <translation>Rango máx. [°]</translation>
    </message>
    <message>
        <source>Range PA high</source>
        <translation>Rango PA máximo</translation>
    </message>
    <message>
        <source>Range SA low</source>
        <translation>Rango SA mínimo</translation>
    </message>
    <message>
        <source>Range SA high</source>
        <translation>Rango SA máximo</translation>
    </message>
    <message>
        <source>Target-Ctrl *</source>
        <translation>Ctrl. objetivo *</translation>
    </message>
    <message>
        <source>target-ctrl * PA</source>
        <translation>ctrl. objetivo * PA</translation>
    </message>
    <message>
        <source>target-ctrl * SA</source>
        <translation>ctrl. objetivo * SA</translation>
    </message>
    <message>
        <source>Target-Ctrl /</source>
        <translation>Ctrl. objetivo /</translation>
    </message>
    <message>
        <source>target-ctrl / PA</source>
        <translation>ctrl. objetivo / PA</translation>
    </message>
    <message>
        <source>target-ctrl / SA</source>
        <translation>ctrl. objetivo / SA</translation>
    </message>
    <message>
        <source>Speed-Ctrl *</source>
        <translation>Ctrl. velocidad *</translation>
    </message>
    <message>
        <source>speed-ctrl * PA</source>
        <translation>ctrl. velocidad * PA</translation>
    </message>
    <message>
        <source>speed-ctrl * SA</source>
        <translation>ctrl. velocidad * SA</translation>
    </message>
    <message>
        <source>Speed-Ctrl /</source>
        <translation>Ctrl. velocidad /</translation>
    </message>
    <message>
        <source>speed-ctrl / PA</source>
        <translation>ctrl. velocidad / PA</translation>
    </message>
    <message>
        <source>speed-ctrl / SA</source>
        <translation>ctrl. velocidad / SA</translation>
    </message>
    <message>
        <source>Offset PA [°]</source>
        <translation>Desfase PA [°]</translation>
    </message>
    <message>
        <source>Sensor offset PA</source>
        <translation>Desfase del sensor PA</translation>
    </message>
    <message>
        <source>Offset SA [°]</source>
        <translation>Desfase SA [°]</translation>
    </message>
    <message>
        <source>Sensor offset SA</source>
        <translation>Desfase del sensor SA</translation>
    </message>
    <message>
        <source>Io</source>
        <translation>Io</translation>
    </message>
    <message>
        <source>sigma</source>
        <translation>sigma</translation>
    </message>
    <message>
        <source>low</source>
        <translation>elev. mín.</translation>
    </message>
    <message>
        <source>lowangle</source>
        <translation>ángulo mínimo</translation>
    </message>
    <message>
        <source>sunrange low</source>
        <translation>sunrange mín.</translation>
    </message>
    <message>
        <source>sun low</source>
        <translation>sol mínimo</translation>
    </message>
    <message>
        <source>sunrange high</source>
        <translation>sunrange máx.</translation>
    </message>
    <message>
        <source>sun high</source>
        <translation>sol máximo</translation>
    </message>
    <message>
        <source>sunfrac %</source>
        <translation>sunfrac %</translation>
    </message>
    <message>
        <source>faction</source>
        <translation>fracción</translation>
    </message>
    <message>
        <source>sun2rad</source>
        <translation>sun2rad</translation>
    </message>
    <message>
        <source>zt</source>
        <translation>zt</translation>
    </message>
    <message>
        <source>Alignment zt</source>
        <translation>Alineación zt</translation>
    </message>
    <message>
        <source>at</source>
        <translation>at</translation>
    </message>
    <message>
        <source>Alignment az</source>
        <translation>Alineación az</translation>
    </message>
    <message>
        <source>ap</source>
        <translation>ap</translation>
    </message>
    <message>
        <source>Alignment ap</source>
        <translation>Alineación ap</translation>
    </message>
    <message>
        <source>site lat [°]</source>
        <translation>lat. del sitio [°]</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Latitud</translation>
    </message>
    <message>
        <source>site lo [°]</source>
        <translation>long. del sitio [°]</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Longitud</translation>
    </message>
    <message>
        <source>site el [m]</source>
        <translation>alt. del sitio [m]</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitud</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>Emplazamiento</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Alineación</translation>
    </message>
    <message>
        <source>Axis</source>
        <translation>Ejes</translation>
    </message>
    <message>
        <source>sun-sensor</source>
        <translation>sensor solar</translation>
    </message>
</context>
<context>
    <name>KorvaCfg2</name>
    <message>
        <source>port not open</source>
        <translation>puerto no abierto</translation>
    </message>
    <message>
        <source>no serial port found - choose one in the port window</source>
        <translation>no se encontró ningún puerto serie - elija uno en la ventana del puerto</translation>
    </message>
    <message>
        <source>port %1 closed: its tracker is back with the park</source>
        <translation>puerto %1 cerrado: su seguidor vuelve al parque</translation>
    </message>
</context>
<context>
    <name>MemText</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; no es un número entero válido</translation>
    </message>
</context>
<context>
    <name>ModeTexts</name>
    <message>
        <source>Mode sent</source>
        <translation>Modo enviado</translation>
    </message>
    <message>
        <source>mode is INIT already</source>
        <translation>el modo ya es INIT</translation>
    </message>
    <message>
        <source>illegal Mode sent</source>
        <translation>modo no válido enviado</translation>
    </message>
    <message>
        <source> - unknown mode %1</source>
        <translation> - modo desconocido %1</translation>
    </message>
    <message>
        <source> - unknown sub-mode %1</source>
        <translation> - submodo desconocido %1</translation>
    </message>
    <message>
        <source>Findzero($%1X) sent err=%d status:</source>
        <translation>Findzero($%1X) enviado err=%d estado:</translation>
    </message>
    <message>
        <source>PAccw search</source>
        <translation>PA busca antihorario</translation>
    </message>
    <message>
        <source>PAcw search</source>
        <translation>PA busca horario</translation>
    </message>
    <message>
        <source>PAzero not found</source>
        <translation>PA cero no encontrado</translation>
    </message>
    <message>
        <source>PAzero found</source>
        <translation>PA cero encontrado</translation>
    </message>
    <message>
        <source>PAe/h mismatch</source>
        <translation>PA e/h no coinciden</translation>
    </message>
    <message>
        <source>PApos valid</source>
        <translation>PA pos. válida</translation>
    </message>
    <message>
        <source>SAccw search</source>
        <translation>SA busca antihorario</translation>
    </message>
    <message>
        <source>SAcw search</source>
        <translation>SA busca horario</translation>
    </message>
    <message>
        <source>SAzero not found</source>
        <translation>SA cero no encontrado</translation>
    </message>
    <message>
        <source>SAzero found</source>
        <translation>SA cero encontrado</translation>
    </message>
    <message>
        <source>SAe/h mismatch</source>
        <translation>SA e/h no coinciden</translation>
    </message>
    <message>
        <source>SApos valid</source>
        <translation>SA pos. válida</translation>
    </message>
    <message>
        <source>ChkAxis done - st:%1</source>
        <translation>ChkAxis hecho - est.:%1</translation>
    </message>
    <message>
        <source> Warning: PA and SA positions invalid</source>
        <translation> Atención: posiciones PA y SA no válidas</translation>
    </message>
</context>
<context>
    <name>ParamFile</name>
    <message>
        <source>key %1: %2 is outside %3 .. %4</source>
        <translation>clave %1: %2 está fuera de %3 .. %4</translation>
    </message>
    <message>
        <source>key %1: %2 is none of the gear values %3, %4, %5</source>
        <translation>clave %1: %2 no es ninguno de los valores de reductor %3, %4, %5</translation>
    </message>
    <message>
        <source>key %1: expected an array of %2 %3</source>
        <translation>clave %1: se esperaba una lista de %2 %3</translation>
    </message>
    <message>
        <source>pairs</source>
        <translation>pares</translation>
    </message>
    <message>
        <source>numbers</source>
        <translation>números</translation>
    </message>
    <message>
        <source>key %1: expected an array of 2 pairs</source>
        <translation>clave %1: se esperaba una lista de 2 pares</translation>
    </message>
    <message>
        <source>key %1: expected a 32-bit whole number</source>
        <translation>clave %1: se esperaba un número entero de 32 bits</translation>
    </message>
    <message>
        <source>key %1: expected a number</source>
        <translation>clave %1: se esperaba un número</translation>
    </message>
    <message>
        <source>key %1: too large for a 32-bit float</source>
        <translation>clave %1: demasiado grande para un float de 32 bits</translation>
    </message>
    <message>
        <source>key %1: expected a hexadecimal text like &quot;0x00000000&quot;</source>
        <translation>clave %1: se esperaba un texto hexadecimal como &quot;0x00000000&quot;</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>el archivo está vacío</translation>
    </message>
    <message>
        <source>not a parameter file: %1 at byte %2</source>
        <translation>no es un archivo de parámetros: %1 en el byte %2</translation>
    </message>
    <message>
        <source>not a parameter file: no JSON object</source>
        <translation>no es un archivo de parámetros: no hay objeto JSON</translation>
    </message>
    <message>
        <source>key %1 appears twice</source>
        <translation>la clave %1 aparece dos veces</translation>
    </message>
    <message>
        <source>key &quot;format&quot;: not &quot;%1&quot;</source>
        <translation>clave &quot;format&quot;: no es &quot;%1&quot;</translation>
    </message>
    <message>
        <source>key &quot;version&quot;: expected a whole number from 1</source>
        <translation>clave &quot;version&quot;: se esperaba un número entero desde 1</translation>
    </message>
    <message>
        <source>key &quot;version&quot;: format version %1 is newer than this program reads (%2)</source>
        <translation>clave &quot;version&quot;: la versión de formato %1 es más nueva de la que lee este programa (%2)</translation>
    </message>
    <message>
        <source>missing key &quot;%1&quot;</source>
        <translation>falta la clave &quot;%1&quot;</translation>
    </message>
    <message>
        <source>key &quot;%1&quot;: expected a text</source>
        <translation>clave &quot;%1&quot;: se esperaba un texto</translation>
    </message>
    <message>
        <source>unknown key %1</source>
        <translation>clave desconocida %1</translation>
    </message>
    <message>
        <source>missing key %1</source>
        <translation>falta la clave %1</translation>
    </message>
    <message>
        <source>%1: not a regular file, not a parameter file</source>
        <translation>%1: no es un archivo normal ni un archivo de parámetros</translation>
    </message>
    <message>
        <source>%1: cannot be read: %2</source>
        <translation>%1: no se puede leer: %2</translation>
    </message>
    <message>
        <source>%1: larger than %2 bytes, not a parameter file</source>
        <translation>%1: mayor de %2 bytes, no es un archivo de parámetros</translation>
    </message>
    <message>
        <source>%1 not written to %2: %3</source>
        <translation>%1 no escrito en %2: %3</translation>
    </message>
    <message>
        <source>%1: cannot be written: %2</source>
        <translation>%1: no se puede escribir: %2</translation>
    </message>
</context>
<context>
    <name>PlotCharts</name>
    <message>
        <source>Positions (tracker coordinates)</source>
        <translation>Posiciones (coordenadas del seguidor)</translation>
    </message>
    <message>
        <source>Sun sensor</source>
        <translation>Sensor solar</translation>
    </message>
    <message>
        <source>angle °</source>
        <translation>ángulo °</translation>
    </message>
    <message>
        <source>offset °</source>
        <translation>desfase °</translation>
    </message>
    <message>
        <source>sum</source>
        <translation>suma</translation>
    </message>
    <message>
        <source>target PA</source>
        <translation>objetivo PA</translation>
    </message>
    <message>
        <source>target SA</source>
        <translation>objetivo SA</translation>
    </message>
    <message>
        <source>current PA</source>
        <translation>actual PA</translation>
    </message>
    <message>
        <source>current SA</source>
        <translation>actual SA</translation>
    </message>
    <message>
        <source>PA offset</source>
        <translation>desfase PA</translation>
    </message>
    <message>
        <source>SA offset</source>
        <translation>desfase SA</translation>
    </message>
    <message>
        <source>%1 not found in %2</source>
        <translation>%1 no encontrado en %2</translation>
    </message>
    <message>
        <source>%1 does not hold the plot&apos;s charts</source>
        <translation>%1 no contiene las gráficas</translation>
    </message>
</context>
<context>
    <name>RemoteLevelText</name>
    <message>
        <source>done - old was: %1</source>
        <translation>hecho - el anterior era: %1</translation>
    </message>
</context>
<context>
    <name>RtcText</name>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mes</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Día</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Minutos</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Segundos</translation>
    </message>
    <message>
        <source>DayOfWeek</source>
        <translation>Día de la semana</translation>
    </message>
    <message>
        <source>tracker date %1.%2.%3 %4:%5:%6 does not exist</source>
        <translation>la fecha del seguidor %1.%2.%3 %4:%5:%6 no existe</translation>
    </message>
    <message>
        <source>tracker clock agrees with the PC</source>
        <translation>el reloj del seguidor coincide con el del PC</translation>
    </message>
    <message>
        <source>tracker clock %1 ahead of the PC</source>
        <translation>el reloj del seguidor va %1 por delante del PC</translation>
    </message>
    <message>
        <source>tracker clock %1 behind the PC</source>
        <translation>el reloj del seguidor va %1 por detrás del PC</translation>
    </message>
</context>
<context>
    <name>SignalTexts</name>
    <message>
        <source>raw</source>
        <translation>bruto</translation>
    </message>
    <message>
        <source>Volts</source>
        <translation>Voltios</translation>
    </message>
    <message>
        <source>physical</source>
        <translation>físico</translation>
    </message>
    <message>
        <source>Powersupply</source>
        <translation>Alimentación</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatura</translation>
    </message>
    <message>
        <source>Current PA</source>
        <translation>Corriente PA</translation>
    </message>
    <message>
        <source>Current SA</source>
        <translation>Corriente SA</translation>
    </message>
    <message>
        <source>Sun-Q0</source>
        <translation>Sol-Q0</translation>
    </message>
    <message>
        <source>Sun-Q1</source>
        <translation>Sol-Q1</translation>
    </message>
    <message>
        <source>Sun-Q2</source>
        <translation>Sol-Q2</translation>
    </message>
    <message>
        <source>Sun-Q3</source>
        <translation>Sol-Q3</translation>
    </message>
    <message>
        <source>counts</source>
        <translation>cuentas</translation>
    </message>
</context>
<context>
    <name>StaleReadouts</name>
    <message>
        <source>read at %1, before the port was lost</source>
        <translation>leído a las %1, antes de perderse el puerto</translation>
    </message>
    <message>
        <source>read at %1, before the port was closed</source>
        <translation>leído a las %1, antes de cerrarse el puerto</translation>
    </message>
</context>
<context>
    <name>TCIF</name>
    <message>
        <source>serial interface: another device at %1 (was %2, now %3) - not taken; confirm the port in the port window</source>
        <translation>interfaz serie: otro dispositivo en %1 (era %2, ahora %3) - no se usa; confirme el puerto en la ventana del puerto</translation>
    </message>
    <message>
        <source>serial interface reopened (lost %1, open again %2)</source>
        <translation>interfaz serie reabierta (perdida %1, abierta de nuevo %2)</translation>
    </message>
    <message>
        <source>reason: %1: %2</source>
        <translation>motivo: %1: %2</translation>
    </message>
    <message>
        <source>error while opening serial interface</source>
        <translation>error al abrir la interfaz serie</translation>
    </message>
    <message>
        <source>reason: another port is being opened</source>
        <translation>motivo: se está abriendo otro puerto</translation>
    </message>
    <message>
        <source>serial interface lost (%1) - port closed</source>
        <translation>interfaz serie perdida (%1) - puerto cerrado</translation>
    </message>
</context>
<context>
    <name>TFAbout</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>KorvaCfg Version 2.00 of 5-Mar-2014

KorvaCfg allows to set up an KORVA Solar Tracker and
is also useful to collect status data during operational
use.</source>
        <translation>KorvaCfg versión 2.00 del 5-mar-2014

KorvaCfg permite configurar un seguidor solar KORVA y
sirve también para recoger datos de estado durante
el funcionamiento.</translation>
    </message>
    <message>
        <source>click to open our website</source>
        <translation>clic para abrir nuestra web</translation>
    </message>
    <message>
        <source>click to send email</source>
        <translation>clic para enviar un correo</translation>
    </message>
    <message>
        <source>system</source>
        <translation>sistema</translation>
    </message>
    <message>
        <source>&amp;Language:</source>
        <translation>&amp;Idioma:</translation>
    </message>
    <message>
        <source>takes effect at the next start</source>
        <translation>se aplica en el próximo arranque</translation>
    </message>
    <message>
        <source>No mail program could be started. Please write to %1 (subject &quot;%2&quot;).</source>
        <translation>No se pudo iniciar ningún programa de correo. Escriba a %1 (asunto &quot;%2&quot;).</translation>
    </message>
    <message>
        <source>No web browser could be started. Please open %1</source>
        <translation>No se pudo iniciar ningún navegador. Abra %1</translation>
    </message>
</context>
<context>
    <name>TFAny</name>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Get- / SetMemory</source>
        <translation>Leer / escribir memoria</translation>
    </message>
    <message>
        <source>undefined</source>
        <translation>sin definir</translation>
    </message>
    <message>
        <source>Binary</source>
        <translation>Binario</translation>
    </message>
    <message>
        <source>Octal</source>
        <translation>Octal</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>Hexa</translation>
    </message>
    <message>
        <source>Dec</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>IncAddr</source>
        <translation>Dir. +</translation>
    </message>
    <message>
        <source>Addr [hex]</source>
        <translation>Dir. [hex]</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>address</source>
        <translation>dirección</translation>
    </message>
    <message>
        <source>value</source>
        <translation>valor</translation>
    </message>
    <message>
        <source>call</source>
        <translation>llamada</translation>
    </message>
    <message>
        <source>return</source>
        <translation>respuesta</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>GetAny status:%1</source>
        <translation>GetAny estado:%1</translation>
    </message>
    <message>
        <source>bad address</source>
        <translation>dirección no válida</translation>
    </message>
    <message>
        <source>SetAny status:%1</source>
        <translation>SetAny estado:%1</translation>
    </message>
</context>
<context>
    <name>TFCompare</name>
    <message>
        <source>Compare</source>
        <translation>Comparar</translation>
    </message>
    <message>
        <source>only differences</source>
        <translation>solo diferencias</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>File...</source>
        <translation>Archivo...</translation>
    </message>
    <message>
        <source>Flash...</source>
        <translation>Leer flash...</translation>
    </message>
    <message>
        <source>Reads the tracker&apos;s flash copy through its RAM (asks first)</source>
        <translation>Lee la copia en flash del seguidor a través de su RAM (pregunta antes)</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Estado:</translation>
    </message>
    <message>
        <source>not read</source>
        <translation>no leído</translation>
    </message>
    <message>
        <source>GetROMP ok </source>
        <translation>GetROMP correcto </translation>
    </message>
    <message>
        <source>GetROMP failed status:%1</source>
        <translation>GetROMP falló, estado:%1</translation>
    </message>
    <message>
        <source>Parameter files (*.json);;All files (*)</source>
        <translation>Archivos de parámetros (*.json);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>file not read</source>
        <translation>archivo no leído</translation>
    </message>
    <message>
        <source>file %1</source>
        <translation>archivo %1</translation>
    </message>
    <message>
        <source>Read flash</source>
        <translation>Leer flash</translation>
    </message>
    <message>
        <source>The tracker has no call that reads its flash copy directly. Reading it takes four exchanges: the RAM block is read and kept, the flash copy is loaded into RAM (as &quot;%1&quot; in &quot;%2&quot; does) and read there, and the kept RAM block is sent back. Until then the tracker works with its flash copy.

Tracker: %3</source>
        <translation>El seguidor no tiene ninguna llamada que lea directamente su copia en flash. Leerla requiere cuatro intercambios: se lee y se guarda el bloque de la RAM, se carga la copia en flash en la RAM (como hace &quot;%1&quot; en &quot;%2&quot;) y se lee allí, y se devuelve el bloque de RAM guardado. Hasta entonces el seguidor trabaja con su copia en flash.

Seguidor: %3</translation>
    </message>
    <message>
        <source>flash not read - cancelled</source>
        <translation>flash no leído - cancelado</translation>
    </message>
    <message>
        <source>read failed</source>
        <translation>lectura fallida</translation>
    </message>
    <message>
        <source>ROMPrw(read) status: %1</source>
        <translation>ROMPrw(read) estado: %1</translation>
    </message>
    <message>
        <source>flash read</source>
        <translation>flash leído</translation>
    </message>
    <message>
        <source> - RAM block put back</source>
        <translation> - bloque de RAM devuelto</translation>
    </message>
    <message>
        <source> - RAM block not put back: status:%1</source>
        <translation> - bloque de RAM no devuelto: estado:%1</translation>
    </message>
    <message>
        <source>The tracker&apos;s RAM block could not be sent back after its flash copy was loaded (status: %1): the tracker may now work with its flash copy. The block it had is in the column &quot;%2&quot;.</source>
        <translation>No se pudo devolver el bloque de RAM del seguidor tras cargar su copia en flash (estado: %1): puede que el seguidor trabaje ahora con su copia en flash. El bloque que tenía está en la columna &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Tracker RAM</source>
        <translation>RAM del seguidor</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Tracker flash</source>
        <translation>Flash del seguidor</translation>
    </message>
    <message>
        <source>Stored copy</source>
        <translation>Copia guardada</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predeterminados</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguno</translation>
    </message>
</context>
<context>
    <name>TFComsettings</name>
    <message>
        <source>ComPort-Setting</source>
        <translation>Ajustes del puerto</translation>
    </message>
    <message>
        <source>A serial device (/dev/ttyUSB0, COM3), a gateway&apos;s raw TCP port (socket://HOST:PORT) or its RFC 2217 port (rfc2217://HOST:PORT); ?timeout=MS (100 to 5000) sets the reply time-out</source>
        <translation>Un dispositivo serie (/dev/ttyUSB0, COM3), el puerto TCP directo de una pasarela (socket://HOST:PORT) o su puerto RFC 2217 (rfc2217://HOST:PORT); ?timeout=MS (100 a 5000) fija el tiempo de espera de respuesta</translation>
    </message>
    <message>
        <source>a device path or socket://HOST:PORT</source>
        <translation>ruta de dispositivo o socket://HOST:PORT</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Impar</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Par</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>Marca</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Espacio</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>Hardware (RTS/CTS)</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software (XON/XOFF)</translation>
    </message>
    <message>
        <source>raw TCP: the gateway&apos;s own line settings apply</source>
        <translation>TCP directo: valen los ajustes de línea de la pasarela</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Puerto</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>Velocidad (baudios)</translation>
    </message>
    <message>
        <source>Data bits</source>
        <translation>Bits de datos</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Paridad</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>Bits de parada</translation>
    </message>
    <message>
        <source>Flow control</source>
        <translation>Control de flujo</translation>
    </message>
    <message>
        <source>in use</source>
        <translation>en uso</translation>
    </message>
    <message>
        <source>not open</source>
        <translation>no abierto</translation>
    </message>
    <message>
        <source>used lately</source>
        <translation>usado hace poco</translation>
    </message>
    <message>
        <source>The store holds %1, which names no setting: shown is the setting in force.</source>
        <translation>El almacén de ajustes tiene %1, que no es ningún ajuste: se muestra el ajuste vigente.</translation>
    </message>
    <message>
        <source>The store holds %1, which name no setting: shown is the setting in force.</source>
        <translation>El almacén de ajustes tiene %1, que no son ningún ajuste: se muestran los ajustes vigentes.</translation>
    </message>
    <message>
        <source>no serial port found: connect the adapter, or type its device path or a gateway&apos;s socket://HOST:PORT</source>
        <translation>no se encontró ningún puerto serie: conecte el adaptador o escriba su ruta de dispositivo o el socket://HOST:PORT de una pasarela</translation>
    </message>
    <message>
        <source>no port selected</source>
        <translation>ningún puerto elegido</translation>
    </message>
    <message>
        <source>baud rate must be a positive whole number</source>
        <translation>la velocidad debe ser un número entero positivo</translation>
    </message>
</context>
<context>
    <name>TFGetADC</name>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>error: no mode selected</source>
        <translation>error: ningún modo elegido</translation>
    </message>
    <message>
        <source>error status returned from GetADC</source>
        <translation>GetADC devolvió un estado de error</translation>
    </message>
    <message>
        <source>%1 status ok</source>
        <translation>%1 estado correcto</translation>
    </message>
</context>
<context>
    <name>TFIROM</name>
    <message>
        <source>Read</source>
        <comment>flash</comment>
        <translation>Leer</translation>
    </message>
    <message>
        <source>EEProm in Flash</source>
        <translation>EEProm en flash</translation>
    </message>
    <message>
        <source> but read failed</source>
        <translation> pero la lectura falló</translation>
    </message>
    <message>
        <source>changed: the source had %1</source>
        <translation>cambiado: el origen tenía %1</translation>
    </message>
    <message>
        <source>IROM</source>
        <translation>IROM</translation>
    </message>
    <message>
        <source>stored copy</source>
        <translation>copia guardada</translation>
    </message>
    <message>
        <source>parameters from registry</source>
        <translation>parámetros del registro</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <comment>block source at time</comment>
        <translation>%1 a las %2</translation>
    </message>
    <message>
        <source>it set</source>
        <translation>activado</translation>
    </message>
    <message>
        <source>it clear</source>
        <translation>desactivado</translation>
    </message>
    <message>
        <source> - 1 field changed</source>
        <translation> - 1 campo cambiado</translation>
    </message>
    <message>
        <source> - %1 fields changed</source>
        <translation> - %1 campos cambiados</translation>
    </message>
    <message>
        <source>%1

Tracker: %2</source>
        <translation>%1

Seguidor: %2</translation>
    </message>
    <message>
        <source>GetROMP failed status:%1</source>
        <translation>GetROMP falló, estado:%1</translation>
    </message>
    <message>
        <source>tracker RAM</source>
        <translation>RAM del seguidor</translation>
    </message>
    <message>
        <source>GetROMP ok </source>
        <translation>GetROMP correcto </translation>
    </message>
    <message>
        <source>send skipped - errors in settings</source>
        <translation>no enviado - errores en los ajustes</translation>
    </message>
    <message>
        <source>Values that change in the tracker&apos;s RAM (RAM -&gt; editor):
%1</source>
        <translation>Valores que cambian en la RAM del seguidor (RAM -&gt; editor):
%1</translation>
    </message>
    <message>
        <source>PutRAM replaces the tracker&apos;s RAM block with the editor&apos;s block, which has not come from this tracker&apos;s RAM since the program started.

Block: %1

%2</source>
        <translation>Escribir RAM sustituye el bloque de la RAM del seguidor por el bloque del editor, que no procede de la RAM de este seguidor desde que se inició el programa.

Bloque: %1

%2</translation>
    </message>
    <message>
        <source>PutRAM cancelled - nothing sent</source>
        <translation>Escribir RAM cancelado - nada enviado</translation>
    </message>
    <message>
        <source>sent to tracker RAM</source>
        <translation>enviado a la RAM del seguidor</translation>
    </message>
    <message>
        <source>SetROMP ok </source>
        <translation>SetROMP correcto </translation>
    </message>
    <message>
        <source>send failed - status:%1</source>
        <translation>envío fallido - estado:%1</translation>
    </message>
    <message>
        <source>Values that change in flash (flash -&gt; RAM):
%1</source>
        <translation>Valores que cambian en flash (flash -&gt; RAM):
%1</translation>
    </message>
    <message>
        <source>The flash copy has not been read since the program started (&quot;%1&quot;, &quot;%2&quot; reads it): which values change in flash is not known.</source>
        <translation>La copia en flash no se ha leído desde que se inició el programa (&quot;%1&quot;, &quot;%2&quot; la lee): no se sabe qué valores cambian en flash.</translation>
    </message>
    <message>
        <source>Flash Write</source>
        <translation>Escribir flash</translation>
    </message>
    <message>
        <source>Write copies the tracker&apos;s RAM block into its flash, in place of the flash copy it holds now.

%1</source>
        <translation>Escribir copia el bloque de la RAM del seguidor en su flash, en lugar de la copia en flash que tiene ahora.

%1</translation>
    </message>
    <message>
        <source>flash write cancelled - nothing sent</source>
        <translation>escritura en flash cancelada - nada enviado</translation>
    </message>
    <message>
        <source>Flash Erase</source>
        <translation>Borrar flash</translation>
    </message>
    <message>
        <source>Erase clears the flash copy of the tracker&apos;s parameter block; the RAM block stays as it is.</source>
        <translation>Borrar elimina la copia en flash del bloque de parámetros del seguidor; el bloque de la RAM queda como está.</translation>
    </message>
    <message>
        <source>flash erase cancelled - nothing sent</source>
        <translation>borrado del flash cancelado - nada enviado</translation>
    </message>
    <message>
        <source> read done</source>
        <translation> lectura hecha</translation>
    </message>
    <message>
        <source> write done</source>
        <translation> escritura hecha</translation>
    </message>
    <message>
        <source> erase done</source>
        <translation> borrado hecho</translation>
    </message>
    <message>
        <source> but write failed</source>
        <translation> pero la escritura falló</translation>
    </message>
    <message>
        <source> but erase failed</source>
        <translation> pero el borrado falló</translation>
    </message>
    <message>
        <source>ROMPrw(%1) status: %2</source>
        <translation>ROMPrw(%1) estado: %2</translation>
    </message>
    <message>
        <source>The tracker&apos;s RAM could not be read first (status:%1): which values change is not known.</source>
        <translation>No se pudo leer antes la RAM del seguidor (estado:%1): no se sabe qué valores cambian.</translation>
    </message>
    <message>
        <source>errors found - not saved to registry</source>
        <translation>hay errores - no guardado en el registro</translation>
    </message>
    <message>
        <source>saved as stored copy</source>
        <translation>guardado como copia guardada</translation>
    </message>
    <message>
        <source>saved to registry</source>
        <translation>guardado en el registro</translation>
    </message>
    <message>
        <source>restored from registry</source>
        <translation>recuperado del registro</translation>
    </message>
    <message>
        <source>defaults</source>
        <translation>predeterminados</translation>
    </message>
    <message>
        <source>defaults restored</source>
        <translation>predeterminados restablecidos</translation>
    </message>
    <message>
        <source>errors found - not exported</source>
        <translation>hay errores - no exportado</translation>
    </message>
    <message>
        <source>Parameter files (*.json);;All files (*)</source>
        <translation>Archivos de parámetros (*.json);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>export failed</source>
        <translation>exportación fallida</translation>
    </message>
    <message>
        <source>exported to %1</source>
        <translation>exportado a %1</translation>
    </message>
    <message>
        <source>import failed - nothing changed</source>
        <translation>importación fallida - nada cambiado</translation>
    </message>
    <message>
        <source>file %1</source>
        <translation>archivo %1</translation>
    </message>
    <message>
        <source>imported from %1</source>
        <translation>importado de %1</translation>
    </message>
    <message>
        <source>undefined</source>
        <translation>sin definir</translation>
    </message>
    <message>
        <source>RomVersion is:</source>
        <translation>Versión ROM:</translation>
    </message>
    <message>
        <source>Gears</source>
        <translation>Reductores</translation>
    </message>
    <message>
        <source>Block:</source>
        <translation>Bloque:</translation>
    </message>
    <message>
        <source>SerCfg</source>
        <translation>Config. serie</translation>
    </message>
    <message>
        <source>Baud local</source>
        <translation>Baudios local</translation>
    </message>
    <message>
        <source>Baud remote</source>
        <translation>Baudios remoto</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Estado:</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Escribir</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>eeRAM of KORVA</source>
        <translation>eeRAM del KORVA</translation>
    </message>
    <message>
        <source>GetRAM</source>
        <translation>Leer RAM</translation>
    </message>
    <message>
        <source>PutRAM</source>
        <translation>Escribir RAM</translation>
    </message>
    <message>
        <source>Registry</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Read</source>
        <comment>registry</comment>
        <translation>Leer</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predeterminados</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Exportar...</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Importar...</translation>
    </message>
    <message>
        <source>Compare...</source>
        <translation>Comparar...</translation>
    </message>
</context>
<context>
    <name>TFMode</name>
    <message>
        <source>Positions and Modes</source>
        <translation>Posiciones y modos</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modo</translation>
    </message>
    <message>
        <source>Sub-Mode</source>
        <translation>Submodo</translation>
    </message>
    <message>
        <source>Go to Position</source>
        <translation>Ir a posición</translation>
    </message>
    <message>
        <source>Astro</source>
        <translation>Astro</translation>
    </message>
    <message>
        <source>SetTarget</source>
        <translation>Fijar objetivo</translation>
    </message>
    <message>
        <source>in Degrees</source>
        <translation>en grados</translation>
    </message>
    <message>
        <source>Target Astron</source>
        <translation>Objetivo astro</translation>
    </message>
    <message>
        <source>Targ Tracker</source>
        <translation>Obj. seguidor</translation>
    </message>
    <message>
        <source>current Astro</source>
        <translation>Actual astro</translation>
    </message>
    <message>
        <source>cur.Tracker</source>
        <translation>Act. seguidor</translation>
    </message>
    <message>
        <source>Encoders</source>
        <translation>Codificadores</translation>
    </message>
    <message>
        <source>Hallsensors</source>
        <translation>Sensores Hall</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>Ir</translation>
    </message>
    <message>
        <source>Run Motors</source>
        <translation>Mover motores</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Mover</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>stops motors</source>
        <translation>detiene los motores</translation>
    </message>
    <message>
        <source>auto: not reading</source>
        <translation>auto: sin leer</translation>
    </message>
    <message>
        <source>the axis flags set in the word beside</source>
        <translation>los indicadores de ejes activos en la palabra de al lado</translation>
    </message>
    <message>
        <source>flags</source>
        <translation>indicadores</translation>
    </message>
    <message>
        <source> modes updated</source>
        <translation> modos actualizados</translation>
    </message>
    <message>
        <source>GetMode failed status:%1</source>
        <translation>GetMode falló, estado:%1</translation>
    </message>
    <message>
        <source>SetMode failed status:%1</source>
        <translation>SetMode falló, estado:%1</translation>
    </message>
    <message>
        <source> - GetMode failed status:%1</source>
        <translation> - GetMode falló, estado:%1</translation>
    </message>
    <message>
        <source>PA-field is empty!</source>
        <translation>¡El campo PA está vacío!</translation>
    </message>
    <message>
        <source>SA-field is empty!</source>
        <translation>¡El campo SA está vacío!</translation>
    </message>
    <message>
        <source>PA out of range</source>
        <translation>PA fuera de rango</translation>
    </message>
    <message>
        <source>SA out of range</source>
        <translation>SA fuera de rango</translation>
    </message>
    <message>
        <source> error(s) in arguments - SetPos not sent</source>
        <translation> error(es) en los argumentos - SetPos no enviado</translation>
    </message>
    <message>
        <source> SetPos sent - status:%1 err-returned:%2</source>
        <translation> SetPos enviado - estado:%1 err devuelto:%2</translation>
    </message>
    <message>
        <source>no flag set</source>
        <translation>ningún indicador activo</translation>
    </message>
    <message>
        <source>GetPos failed status:%1</source>
        <translation>GetPos falló, estado:%1</translation>
    </message>
    <message>
        <source> GetPos done - status:ok</source>
        <translation> GetPos hecho - estado:ok</translation>
    </message>
    <message>
        <source>Findzero - nothing selected - nothing sent</source>
        <translation>Findzero - nada elegido - nada enviado</translation>
    </message>
    <message>
        <source>PA-value</source>
        <translation>valor PA</translation>
    </message>
    <message>
        <source>SA-value</source>
        <translation>valor SA</translation>
    </message>
    <message>
        <source>RunMotors - arg errors</source>
        <translation>RunMotors - errores en los argumentos</translation>
    </message>
    <message>
        <source>RunMotors done - st:%1</source>
        <translation>RunMotors hecho - est.:%1</translation>
    </message>
    <message>
        <source>ResetMotors done - st:%1</source>
        <translation>Motores parados - est.:%1</translation>
    </message>
</context>
<context>
    <name>TFMsgs</name>
    <message>
        <source>Messages</source>
        <translation>Mensajes</translation>
    </message>
</context>
<context>
    <name>TFPlot</name>
    <message>
        <source>off</source>
        <translation>apagado</translation>
    </message>
    <message>
        <source>Plot</source>
        <translation>Gráficas</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>Exportar CSV...</translation>
    </message>
    <message>
        <source>Save picture...</source>
        <translation>Guardar imagen...</translation>
    </message>
    <message>
        <source>The charts cannot be shown: %1</source>
        <translation>No se pueden mostrar las gráficas: %1</translation>
    </message>
    <message>
        <source>Polling</source>
        <translation>Consulta</translation>
    </message>
    <message>
        <source>Span</source>
        <translation>Intervalo</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>en pausa</translation>
    </message>
    <message>
        <source>polling off</source>
        <translation>consulta apagada</translation>
    </message>
    <message>
        <source>port not open - polling paused</source>
        <translation>puerto no abierto - consulta en pausa</translation>
    </message>
    <message>
        <source>tracker not answering - polling every %1 s</source>
        <translation>el seguidor no responde - consulta cada %1 s</translation>
    </message>
    <message>
        <source>polling %1</source>
        <translation>consulta %1</translation>
    </message>
    <message>
        <source>%1 - %2 samples%3</source>
        <translation>%1 - %2 muestras%3</translation>
    </message>
    <message>
        <source> - last:%1</source>
        <translation> - última:%1</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Seguir</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Archivos CSV (*.csv)</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>No se puede escribir %1: %2</translation>
    </message>
    <message>
        <source>CSV: %1 samples%2 written to %3</source>
        <translation>CSV: %1 muestras%2 escritas en %3</translation>
    </message>
    <message>
        <source> (only those in memory)</source>
        <translation> (solo las que hay en memoria)</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.bmp)</source>
        <translation>Imágenes (*.png *.jpg *.bmp)</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>No se puede escribir %1</translation>
    </message>
    <message>
        <source>picture written to %1</source>
        <translation>imagen escrita en %1</translation>
    </message>
</context>
<context>
    <name>TFRemoteLogLevel</name>
    <message>
        <source>Select remote Log-Level</source>
        <translation>Nivel de log remoto</translation>
    </message>
    <message>
        <source>SetLevel</source>
        <translation>Fijar nivel</translation>
    </message>
    <message>
        <source>setting remote log level failed</source>
        <translation>no se pudo fijar el nivel de log remoto</translation>
    </message>
</context>
<context>
    <name>TFSave</name>
    <message>
        <source>at most %1 characters that a file name can hold</source>
        <translation>como máximo %1 caracteres válidos en un nombre de archivo</translation>
    </message>
    <message>
        <source>Save-Parameters</source>
        <translation>Parámetros de grabación</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Etiqueta</translation>
    </message>
    <message>
        <source>a label holds at most %1 characters</source>
        <translation>una etiqueta tiene como máximo %1 caracteres</translation>
    </message>
    <message>
        <source>recording on</source>
        <translation>grabación activa</translation>
    </message>
    <message>
        <source>Duration [minutes]</source>
        <translation>Duración [minutos]</translation>
    </message>
    <message>
        <source>Current path:</source>
        <translation>Ruta actual:</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>TFSun</name>
    <message>
        <source>Sun-Sensor</source>
        <translation>Sensor solar</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>Suma</translation>
    </message>
    <message>
        <source>GetSun :%1</source>
        <translation>GetSun, estado:%1</translation>
    </message>
</context>
<context>
    <name>TFZeitDatum</name>
    <message>
        <source>Time &amp; Date</source>
        <translation>Fecha y hora</translation>
    </message>
    <message>
        <source>hh</source>
        <translation>hh</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>ss</source>
        <translation>ss</translation>
    </message>
    <message>
        <source>Ye</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Mo</source>
        <translation>Mes</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Día</translation>
    </message>
    <message>
        <source>DoW</source>
        <translation>DíaS</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Ahora</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>Leer seguidor</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>SendNow</source>
        <translation>Enviar ahora</translation>
    </message>
    <message>
        <source>GetDateTime failed status:</source>
        <translation>GetDateTime falló, estado:</translation>
    </message>
    <message>
        <source>PC-time read</source>
        <translation>hora del PC leída</translation>
    </message>
    <message>
        <source>GetTime ok </source>
        <translation>GetTime correcto </translation>
    </message>
    <message>
        <source>PC-time to remote ok </source>
        <translation>hora del PC enviada al seguidor </translation>
    </message>
    <message>
        <source>SetTime failed status:</source>
        <translation>SetTime falló, estado:</translation>
    </message>
    <message>
        <source>nothing sent - fix errors firstly</source>
        <translation>nada enviado - corrija antes los errores</translation>
    </message>
    <message>
        <source>SendTime ok </source>
        <translation>SendTime correcto </translation>
    </message>
</context>
<context>
    <name>TFiAp</name>
    <message>
        <source>Korva-Terminal</source>
        <translation>Terminal Korva</translation>
    </message>
    <message>
        <source>Main Form of KorvaCfg2</source>
        <translation>Ventana principal de KorvaCfg2</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;save</source>
        <translation>&amp;Grabación</translation>
    </message>
    <message>
        <source>define where and what to save</source>
        <translation>definir dónde y qué se graba</translation>
    </message>
    <message>
        <source>&amp;path</source>
        <translation>&amp;Ruta</translation>
    </message>
    <message>
        <source>e&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;RemoteCfg</source>
        <translation>Config. &amp;remota</translation>
    </message>
    <message>
        <source>&amp;EEProm</source>
        <translation>Parámetros &amp;EEProm</translation>
    </message>
    <message>
        <source>&amp;TimeDate</source>
        <translation>&amp;Fecha y hora</translation>
    </message>
    <message>
        <source>&amp;comsettings</source>
        <translation>&amp;Puerto serie</translation>
    </message>
    <message>
        <source>Set&amp;RemoteLogLevel</source>
        <translation>Nivel de &amp;log remoto</translation>
    </message>
    <message>
        <source>&amp;Utilities</source>
        <translation>&amp;Utilidades</translation>
    </message>
    <message>
        <source>&amp;WhoAmI</source>
        <translation>&amp;WhoAmI</translation>
    </message>
    <message>
        <source>&amp;Position</source>
        <translation>&amp;Posición y modos</translation>
    </message>
    <message>
        <source>&amp;Sun</source>
        <translation>Sensor &amp;solar</translation>
    </message>
    <message>
        <source>&amp;Memory</source>
        <translation>&amp;Memoria</translation>
    </message>
    <message>
        <source>&amp;ADC</source>
        <translation>Señales &amp;ADC</translation>
    </message>
    <message>
        <source>P&amp;lot</source>
        <translation>&amp;Gráficas</translation>
    </message>
    <message>
        <source>&amp;Messages</source>
        <translation>&amp;Mensajes</translation>
    </message>
    <message>
        <source>&amp;LoadLog</source>
        <translation>&amp;Cargar log</translation>
    </message>
    <message>
        <source>&amp;UpdateLog</source>
        <translation>&amp;Actualizar log</translation>
    </message>
    <message>
        <source>&amp;ClearLog</source>
        <translation>&amp;Borrar log</translation>
    </message>
    <message>
        <source>&amp;SetLogLevel</source>
        <translation>&amp;Nivel de log</translation>
    </message>
    <message>
        <source>&amp;LocalLog</source>
        <translation>Registro &amp;local</translation>
    </message>
    <message>
        <source>Se&amp;vere</source>
        <translation>&amp;Graves</translation>
    </message>
    <message>
        <source>&amp;Short</source>
        <translation>&amp;Breve</translation>
    </message>
    <message>
        <source>&amp;Extensive</source>
        <translation>&amp;Extenso</translation>
    </message>
    <message>
        <source>&amp;Park</source>
        <translation>&amp;Parque</translation>
    </message>
    <message>
        <source>Open &amp;inventory...</source>
        <translation>Abrir &amp;inventario...</translation>
    </message>
    <message>
        <source>&amp;Watch a monitor...</source>
        <translation>&amp;Vigilar un monitor...</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Acerca &amp;de</translation>
    </message>
    <message>
        <source>no port: not open</source>
        <translation>sin puerto: no abierto</translation>
    </message>
    <message>
        <source>not recording</source>
        <translation>sin grabar</translation>
    </message>
    <message>
        <source>no exchange yet</source>
        <translation>aún sin intercambios</translation>
    </message>
    <message>
        <source>no port</source>
        <translation>sin puerto</translation>
    </message>
    <message>
        <source>port %1</source>
        <translation>puerto %1</translation>
    </message>
    <message>
        <source>not open</source>
        <translation>no abierto</translation>
    </message>
    <message>
        <source>open</source>
        <translation>abierto</translation>
    </message>
    <message>
        <source>lost, retrying</source>
        <translation>perdido, reintentando</translation>
    </message>
    <message>
        <source>lost</source>
        <translation>perdido</translation>
    </message>
    <message>
        <source>lost, another device there: confirm the port</source>
        <translation>perdido, hay otro dispositivo: confirme el puerto</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>port: state</comment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>raw TCP</source>
        <translation>TCP directo</translation>
    </message>
    <message>
        <source>%1 via RFC 2217</source>
        <translation>%1 por RFC 2217</translation>
    </message>
    <message>
        <source>recording stopped: %1</source>
        <translation>grabación detenida: %1</translation>
    </message>
    <message>
        <source>last exchange: %1</source>
        <translation>último intercambio: %1</translation>
    </message>
    <message>
        <source>file open aborted - continuing with current file</source>
        <translation>apertura de archivo cancelada - se sigue con el archivo actual</translation>
    </message>
    <message>
        <source>file opened:%1</source>
        <translation>archivo abierto:%1</translation>
    </message>
    <message>
        <source>no COMx defined</source>
        <translation>ningún COMx definido</translation>
    </message>
    <message>
        <source>calling WhoAmI</source>
        <translation>llamando a WhoAmI</translation>
    </message>
    <message>
        <source>iROM-version: %1 string:</source>
        <translation>versión iROM: %1 texto:</translation>
    </message>
</context>
<context>
    <name>TMsgLog</name>
    <message>
        <source>GetLog error status:%1</source>
        <translation>GetLog error, estado:%1</translation>
    </message>
    <message>
        <source>reading stopped after %1 entries - UpdateLog reads on from entry %2</source>
        <translation>lectura detenida tras %1 entradas - &quot;Actualizar log&quot; sigue desde la entrada %2</translation>
    </message>
    <message>
        <source>  Remote-Log cleared - status:%1 answer:%2</source>
        <translation>  Log remoto borrado - estado:%1 respuesta:%2</translation>
    </message>
</context>
<context>
    <name>TMyIO</name>
    <message>
        <source>logfile %1 could not be created</source>
        <translation>no se pudo crear el archivo de grabación %1</translation>
    </message>
    <message>
        <source>logfile %1 could not be opened</source>
        <translation>no se pudo abrir el archivo de grabación %1</translation>
    </message>
    <message>
        <source>write error log file %1: %2 - recording stopped</source>
        <translation>error de escritura en el archivo de grabación %1: %2 - grabación detenida</translation>
    </message>
</context>
<context>
    <name>TParams</name>
    <message>
        <source>settings store error: %1</source>
        <translation>error del almacén de ajustes: %1</translation>
    </message>
    <message>
        <source>settings store error: could not write %1</source>
        <translation>error del almacén de ajustes: no se pudo escribir %1</translation>
    </message>
    <message>
        <source>settings store error: could not write %1: %2</source>
        <translation>error del almacén de ajustes: no se pudo escribir %1: %2</translation>
    </message>
    <message>
        <source>label &quot;%1&quot; is too long - at most %2 characters</source>
        <translation>la etiqueta &quot;%1&quot; es demasiado larga - como máximo %2 caracteres</translation>
    </message>
    <message>
        <source>the control character %1</source>
        <translation>el carácter de control %1</translation>
    </message>
    <message>
        <source>label refused: a file name cannot hold %1</source>
        <translation>etiqueta rechazada: un nombre de archivo no puede contener %1</translation>
    </message>
    <message>
        <source>settings store error: value %1 is not a view record</source>
        <translation>error del almacén de ajustes: el valor %1 no es un registro de vista</translation>
    </message>
</context>
<context>
    <name>TRegistry</name>
    <message>
        <source>%1 could not be read; starting with defaults, the file is left as it is</source>
        <translation>no se pudo leer %1; se empieza con los valores predeterminados, el archivo queda como está</translation>
    </message>
    <message>
        <source>%1 could not be read; kept as %2, starting with defaults</source>
        <translation>no se pudo leer %1; guardado como %2, se empieza con los valores predeterminados</translation>
    </message>
    <message>
        <source>%1 could not be read and could not be kept aside; settings are not saved</source>
        <translation>no se pudo leer %1 ni apartarlo; los ajustes no se guardan</translation>
    </message>
    <message>
        <source>the registry refused the write</source>
        <translation>el registro rechazó la escritura</translation>
    </message>
</context>
<context>
    <name>TUtil</name>
    <message>
        <source>Bad string in %1</source>
        <translation>Texto no válido en %1</translation>
    </message>
    <message>
        <source>%1 is too small - fixed</source>
        <translation>%1 es demasiado pequeño - corregido</translation>
    </message>
    <message>
        <source>%1 is too large - fixed</source>
        <translation>%1 es demasiado grande - corregido</translation>
    </message>
</context>
<context>
    <name>TerminalFind</name>
    <message>
        <source>find in the terminal</source>
        <translation>buscar en el terminal</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>the next place (Enter, F3)</source>
        <translation>el siguiente lugar (Intro, F3)</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>the place before (Shift+Enter, Shift+F3)</source>
        <translation>el lugar anterior (Mayús+Intro, Mayús+F3)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>close the find bar (Escape)</source>
        <translation>cerrar la barra de búsqueda (Esc)</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Buscar:</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>no encontrado</translation>
    </message>
</context>
<context>
    <name>ToolWindow</name>
    <message>
        <source>unknown tracker</source>
        <translation>seguidor desconocido</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <comment>tracker on port</comment>
        <translation>%1 en %2</translation>
    </message>
</context>
<context>
    <name>WholeFile</name>
    <message>
        <source>the file could not be written whole</source>
        <translation>no se pudo escribir el archivo entero</translation>
    </message>
    <message>
        <source>the file on disk is not what was written</source>
        <translation>el archivo en disco no es lo que se escribió</translation>
    </message>
    <message>
        <source>a symbolic link is there already</source>
        <translation>ya hay un enlace simbólico</translation>
    </message>
    <message>
        <source>it is there already</source>
        <translation>ya existe</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>style &quot;%1&quot; not found</source>
        <translation>no se encontró el estilo &quot;%1&quot;</translation>
    </message>
</context>
</TS>
