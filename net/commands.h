// The network commands a program calls: TCP connections and listeners, UDP sockets, HTTP GET.
//
// A game loop never waits on the network: sends are queued and go out in the background,
// receives return what has already arrived. One receiving thread, started by the first command
// that opens a socket, fills the receive buffers. Connections, listeners and UDP sockets share
// one series of numbers from 1. A command that fails returns -1 (HTTP: status 0) and NETERROR()
// says why. Received texts end at a 0 byte, as every engine text does; the counts returned are
// the bytes that arrived.
#pragma once

#include "runtime/core/number.h"
#include "runtime/core/rt_string.h"

// Starts a TCP connection to host (a numeric address or a name) and port 1..65535. The
// connection number, or -1 when the host is unknown or the connection is refused at once; a
// refusal that comes later shows as NETRECEIVE's -1.
Number NETCONNECT(TextArg host, Number port);
// Listens for TCP connections on port 1..65535 of every address. The listener number, or -1.
Number NETLISTEN(Number port);
// The next connection waiting on the listener, or -1 when nobody waits.
Number NETACCEPT(Number listener);
// Queues the text's bytes for the connection: the bytes queued (fewer when the queue is full),
// -1 when the connection is closed or unknown.
Number NETSEND(Number connection, TextArg text);
// The bytes received since the last call, into `text`: 0 when nothing arrived yet, -1 when the
// peer closed the connection (or it failed) and everything was read.
Number NETRECEIVE(Number connection, RtString& text);
// 1 when a whole line had arrived: `text` becomes it, without its "\n" or "\r\n". 0 when no
// whole line is there yet, -1 when the peer closed and nothing is left. A last line the peer
// closed without an end of line counts as a line.
Number NETRECEIVELINE(Number connection, RtString& text);
// Closes a connection, a listener or a UDP socket; what is queued still goes out.
void NETCLOSE(Number number);

// A UDP socket on port 0..65535 (0: any free port). The socket number, or -1.
Number NETUDPOPEN(Number port);
// Sends the text as one datagram: the bytes sent, or -1.
Number NETUDPSEND(Number socket, TextArg host, Number port, TextArg text);
// The next datagram that arrived: its bytes into `text`, its sender into `host` and `port`;
// the number of bytes, or 0 when none is waiting (the variables are then left alone).
Number NETUDPRECEIVE(Number socket, RtString& text, RtString& host, Number& port);

// Fetches an http:// or https:// address: the HTTP status, `text` the body. 0 when there was
// no answer (refused, timed out, bad address, more than 5 redirects, answer over 16 MiB).
Number HTTPGET(TextArg url, RtString& text);
// The same into the file `name` of the program's data folder, written only when the whole
// body arrived with a 2xx status; otherwise no file is left. The status (0: no answer).
Number HTTPGETFILE(TextArg url, TextArg name);
// The time HTTPGET and HTTPGETFILE wait for a whole answer, in seconds (default 10).
void NETTIMEOUT(Number seconds);
// One line saying why the last failing network command failed; empty when none failed.
RtString NETERROR();
