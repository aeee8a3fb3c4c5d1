// The relay's TLS: the certificate chain and private key that --cert and --key name, read once
// at start, for https:// and wss:// on the relay's one port.
#pragma once

#include <boost/asio/ssl/context.hpp>
#include <string>

namespace relay {

// Fills `context` (made with boost::asio::ssl::context::tls_server) from the PEM files: the
// certificate chain (the relay's certificate first, then any intermediates) and its private
// key. TLS 1.2 and later only. False, with what is wrong in `problem` (a file that cannot be
// read, that holds no certificate or key, or a key that is not the certificate's).
bool loadServerTls(boost::asio::ssl::context& context, const std::string& certFile,
                   const std::string& keyFile, std::string& problem);

}  // namespace relay
