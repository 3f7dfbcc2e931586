// One HTTP request and the response the client delivers for it. Both are
// reference counted: the client holds the request while it is in flight, and
// the response holds its request so a completion can read the tag.
#pragma once

#include <string>
#include <vector>

#include "base/Ref.h"

namespace engine {

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST, PUT, DELETE };

    // A new request owned by the caller (release it when done); create()
    // gives one held by the frame's pool instead.
    HttpRequest() = default;
    static HttpRequest* create();

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }
    // "GET", "POST", ...
    const char* getMethodName() const;

    // The body (sent for POST and PUT), bytes as given.
    void setRequestData(const char* data, size_t length);
    void setRequestData(const std::string& data) { _data = data; }
    const std::string& getRequestData() const { return _data; }
    size_t getRequestDataSize() const { return _data.size(); }

    // Extra header lines, each "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }

    // Whole-transfer limit in seconds (connect included); default 30.
    // Zero, negative or NaN values fall back to the default when sent.
    void setTimeout(float seconds) { _timeoutSeconds = seconds; }
    float getTimeout() const { return _timeoutSeconds; }

    static constexpr float kDefaultTimeoutSeconds = 30.0f;

private:
    std::string _url;
    Type _type = Type::GET;
    std::string _data;
    std::vector<std::string> _headers;
    std::string _tag;
    float _timeoutSeconds = kDefaultTimeoutSeconds;
};

class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }
    // True when the transfer finished and the status is 2xx.
    bool isSucceed() const { return _succeeded; }
    // The HTTP status, 0 when no answer came (refused, timed out, garbage).
    long getResponseCode() const { return _responseCode; }
    // The reply body as received (any bytes; cut at the client's size limit).
    const std::string& getResponseData() const { return _body; }
    // Raw header lines of the reply.
    const std::vector<std::string>& getResponseHeaders() const { return _headers; }
    // Why the request failed ("" when it did not): the transfer error, or
    // "HTTP status N" for a reply outside 2xx.
    const std::string& getErrorBuffer() const { return _error; }

    // Filled by the client.
    void setSucceed(bool succeeded) { _succeeded = succeeded; }
    void setResponseCode(long code) { _responseCode = code; }
    std::string& body() { return _body; }
    std::vector<std::string>& headers() { return _headers; }
    void setErrorBuffer(const std::string& error) { _error = error; }

private:
    HttpRequest* _request;
    bool _succeeded = false;
    long _responseCode = 0;
    std::string _body;
    std::vector<std::string> _headers;
    std::string _error;
};

}  // namespace engine
