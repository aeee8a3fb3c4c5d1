/*
 * Fills a TLS server context from the --cert and --key files and reports the first thing wrong as
 * one sentence naming the option and the file. Both files are first opened only to see that they
 * can be read, so a missing file is told plainly. Then options, certificate chain and key are set
 * in that order, each step only while no earlier error is set. A last check confirms that the key
 * belongs to the certificate.
 */
#include "relay/tls_context.h"

#include <openssl/ssl.h>

#include <fstream>

namespace relay {
namespace {

namespace ssl = boost::asio::ssl;

// Opening the file is the only test here; its contents are judged later by the context, and
// `problem` is written only on failure.
bool readable(const std::string& file, const char* option, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = std::string(option) + " " + file + ": cannot read it";
        return false;
    }
    return true;
}

}  // namespace

bool loadServerTls(ssl::context& context, const std::string& certFile, const std::string& keyFile,
                   std::string& problem) {
    if (!readable(certFile, "--cert", problem) || !readable(keyFile, "--key", problem)) {
        return false;
    }
    boost::system::error_code error;
    // Leaves TLS 1.2 and later only; single_dh_use asks for a fresh Diffie-Hellman key on each
    // handshake.
    context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                            ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                            ssl::context::no_tlsv1_1 | ssl::context::single_dh_use,
                        error);
    if (!error) {
        context.use_certificate_chain_file(certFile, error);
        if (error) {
            problem = "--cert " + certFile + ": not a PEM certificate chain: " + error.message();
            return false;
        }
    }
    if (!error) {
        context.use_private_key_file(keyFile, ssl::context::pem, error);
        if (error) {
            problem = "--key " + keyFile +
                      ": not usable as the certificate's private key: " + error.message();
            return false;
        }
    }
    // Reached with an error only when set_options failed, since the two steps above return on
    // their own errors.
    if (error) {
        problem = "TLS: " + error.message();
        return false;
    }
    // OpenSSL checks the pair when the key comes after the certificate; said once more here so
    // that a key of another certificate is never taken.
    if (SSL_CTX_check_private_key(context.native_handle()) != 1) {
        problem = "--key " + keyFile + " is not the private key of --cert " + certFile;
        return false;
    }
    return true;
}

}  // namespace relay
