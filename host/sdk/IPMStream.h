// IPMStream: the stream persistent implementations read and write themselves
// through. Declared here so registration nodes can name it; the stream
// operations belong to the document layer.
#pragma once

class IPMStream;
