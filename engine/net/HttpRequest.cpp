// HTTP request and response objects.
#include "net/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

const char* HttpRequest::getMethodName() const {
    switch (_type) {
        case Type::GET:
            return "GET";
        case Type::POST:
            return "POST";
        case Type::PUT:
            return "PUT";
        case Type::DELETE:
            return "DELETE";
    }
    // Reached only when _type holds a value outside the enum; the cases above cover every named
    // one.
    return "GET";
}

void HttpRequest::setRequestData(const char* data, size_t length) {
    // A null pointer empties the body whatever the length says, so assign never reads through it.
    if (!data) {
        _data.clear();
        return;
    }
    _data.assign(data, length);
}

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) {
    // Paired with the release in the destructor; a null request skips both.
    if (_request) _request->retain();
}

HttpResponse::~HttpResponse() {
    if (_request) _request->release();
}

}  // namespace engine
